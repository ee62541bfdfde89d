// How designer field values are read from content JSON, written back, and copied between live objects:
// the trait quill::FieldCodec<T>, its built-in specialisations, enum names and plain records.
//
// Built in: bool, int, float, double, std::string; Vec2/Vec3/Vec4 ([x, y, z] arrays); Quat (Euler degrees
// [x, y, z]); Color ([r, g, b, a] with a optional, or "#RRGGBB" / "#RRGGBBAA"); Ref<GameObject> (an object
// path); Ref<AnyComponentType> (an object path: the first component of that type on it, or
// {"object": path, "component": "Type"}); AssetRef and TemplateRef/ClipRef/SoundRef/SpriteRef ("@kind/Name");
// std::vector<T> of any codec; enums registered with RegisterEnum (by name); plain records registered with
// RegisterRecord (JSON objects; keys left out take the record's code defaults); CallbackList (engine/content/CallbackList.h).
// null reads as an empty reference for every reference kind.
//
// Adding a codec for another type (declare it before any field of that type is registered, in the header
// that defines the type, so every translation unit sees the same codec):
//
//     template <>
//     struct quill::FieldCodec<game::Curve> {
//         // What the content must write, for messages: "expected <Describe()>, got ...".
//         static std::string Describe() { return "a curve [[time, value], ...]"; }
//         // Reads `value` into `out`. On bad input: `return reader.Expected(Describe(), value);` or
//         // `return reader.Error("...");` (the error is placed at the current file, object and field).
//         static bool Read(const nlohmann::json& value, game::Curve& out, quill::ContentReader& reader);
//         // Optional: the content form of a value (tools, dumps). Without it fields write null.
//         static nlohmann::json Write(const game::Curve& value);
//         // Optional: copying a live object. Without it the value is assigned; give one when the type holds
//         // references, so those pointing into the copied tree are re-pointed (map.Remap(ref)).
//         static void Copy(const game::Curve& from, game::Curve& to, const quill::CopyMap& map);
//     };
//
// A partial specialisation works the same way (template <class T> struct FieldCodec<game::Table<T>>).
#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace quill {

// The primary template has no codec; every supported type is a specialisation.
template <class T>
struct FieldCodec {
    static constexpr bool kNoCodec = true;
};

template <class T>
concept HasFieldCodec = requires(const nlohmann::json& j, T& v, ContentReader& r) {
    { FieldCodec<T>::Read(j, v, r) } -> std::same_as<bool>;
    { FieldCodec<T>::Describe() } -> std::convertible_to<std::string>;
};

namespace detail {
template <class T>
concept CodecWrites = requires(const T& v) {
    { FieldCodec<T>::Write(v) } -> std::convertible_to<nlohmann::json>;
};
template <class T>
concept CodecCopies = requires(const T& a, T& b, const CopyMap& m) { FieldCodec<T>::Copy(a, b, m); };

template <class T>
nlohmann::json WriteValue(const T& v) {
    if constexpr (CodecWrites<T>)
        return FieldCodec<T>::Write(v);
    else
        return nullptr;
}
template <class T>
void CopyValue(const T& from, T& to, const CopyMap& map) {
    if constexpr (CodecCopies<T>)
        FieldCodec<T>::Copy(from, to, map);
    else
        to = from;
}
// The registered type name of a live component ("" when its type isn't registered).
std::string RegisteredTypeName(const Component& c);
// Records a mistake in a registration (a name used twice, ...): reported by the content check.
void AddRegistrationProblem(std::string problem);
}  // namespace detail

// One designer field of a component type or a record: its name and how to read, write and copy it. `owner`
// points at the owning object (the component or record, as its own C++ type).
struct FieldInfo {
    std::string name;
    std::string (*describe)() = nullptr;
    std::function<bool(void* owner, const nlohmann::json& value, ContentReader& reader)> read;
    // Reads into a scratch value: checks a value without writing anything.
    std::function<bool(const nlohmann::json& value, ContentReader& reader)> check;
    std::function<nlohmann::json(const void* owner)> write;
    std::function<void(const void* from, void* to, const CopyMap& map)> copy;

    std::string Describe() const { return describe ? describe() : std::string(); }

    template <class Owner, class M, class B>
    static FieldInfo Make(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, Owner>, "the member must belong to the type or one of its bases");
        static_assert(HasFieldCodec<M>,
                      "no quill::FieldCodec for this field's type: see engine/content/FieldCodec.h to add one");
        static_assert(std::is_default_constructible_v<M>, "designer field types must be default-constructible");
        FieldInfo f;
        f.name = std::move(name);
        f.describe = &FieldCodec<M>::Describe;
        f.read = [member](void* owner, const nlohmann::json& value, ContentReader& reader) {
            return FieldCodec<M>::Read(value, static_cast<Owner*>(owner)->*member, reader);
        };
        f.check = [](const nlohmann::json& value, ContentReader& reader) {
            M scratch{};
            return FieldCodec<M>::Read(value, scratch, reader);
        };
        f.write = [member](const void* owner) {
            return detail::WriteValue<M>(static_cast<const Owner*>(owner)->*member);
        };
        f.copy = [member](const void* from, void* to, const CopyMap& map) {
            detail::CopyValue<M>(static_cast<const Owner*>(from)->*member, static_cast<Owner*>(to)->*member, map);
        };
        return f;
    }
};

// --- scalars -------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static std::string Describe() { return "a boolean"; }
    static bool Read(const nlohmann::json& v, bool& out, ContentReader& r);
    static nlohmann::json Write(bool v) { return v; }
};
template <>
struct FieldCodec<int> {
    static std::string Describe() { return "an integer"; }
    static bool Read(const nlohmann::json& v, int& out, ContentReader& r);
    static nlohmann::json Write(int v) { return v; }
};
template <>
struct FieldCodec<float> {
    static std::string Describe() { return "a number"; }
    static bool Read(const nlohmann::json& v, float& out, ContentReader& r);
    static nlohmann::json Write(float v) { return v; }
};
template <>
struct FieldCodec<double> {
    static std::string Describe() { return "a number"; }
    static bool Read(const nlohmann::json& v, double& out, ContentReader& r);
    static nlohmann::json Write(double v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static std::string Describe() { return "a string"; }
    static bool Read(const nlohmann::json& v, std::string& out, ContentReader& r);
    static nlohmann::json Write(const std::string& v) { return v; }
};

// --- math ------------------------------------------------------------------------

template <>
struct FieldCodec<Vec2> {
    static std::string Describe() { return "a 2D vector [x, y]"; }
    static bool Read(const nlohmann::json& v, Vec2& out, ContentReader& r);
    static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<Vec3> {
    static std::string Describe() { return "a 3D vector [x, y, z]"; }
    static bool Read(const nlohmann::json& v, Vec3& out, ContentReader& r);
    static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldCodec<Vec4> {
    static std::string Describe() { return "a 4D vector [x, y, z, w]"; }
    static bool Read(const nlohmann::json& v, Vec4& out, ContentReader& r);
    static nlohmann::json Write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <>
struct FieldCodec<Quat> {
    static std::string Describe() { return "a rotation as Euler angles [x, y, z] in degrees"; }
    static bool Read(const nlohmann::json& v, Quat& out, ContentReader& r);
    static nlohmann::json Write(const Quat& v);
};
template <>
struct FieldCodec<Color> {
    static std::string Describe() { return "a colour [r, g, b] or [r, g, b, a] (0-1) or \"#RRGGBB\"/\"#RRGGBBAA\""; }
    static bool Read(const nlohmann::json& v, Color& out, ContentReader& r);
    static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

// --- assets ----------------------------------------------------------------------

template <>
struct FieldCodec<AssetRef> {
    static std::string Describe() { return "an asset reference \"@kind/Name\""; }
    static bool Read(const nlohmann::json& v, AssetRef& out, ContentReader& r) {
        return r.ReadAssetRef(v, nullptr, out);
    }
    static nlohmann::json Write(const AssetRef& v) {
        return v.Empty() ? nlohmann::json(nullptr) : nlohmann::json(v.ToString());
    }
};
template <AssetKind K>
struct FieldCodec<AssetRefOf<K>> {
    static std::string Describe() { return std::string("a ") + AssetKindName(K) + " reference \"@" + AssetKindName(K) + "/Name\""; }
    static bool Read(const nlohmann::json& v, AssetRefOf<K>& out, ContentReader& r) {
        AssetKind kind = K;
        AssetRef any;
        if (!r.ReadAssetRef(v, &kind, any)) return false;
        out = AssetRefOf<K>(any.Name());
        return true;
    }
    static nlohmann::json Write(const AssetRefOf<K>& v) { return FieldCodec<AssetRef>::Write(v); }
};

// --- references ----------------------------------------------------------------

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Describe() {
        if constexpr (std::is_same_v<T, GameObject>)
            return "an object path";
        else
            return "a reference to a " + TypeQuery::For<T>().Name() +
                   " (an object path, or {\"object\": path, \"component\": type})";
    }
    static bool Read(const nlohmann::json& v, Ref<T>& out, ContentReader& r) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return r.ReadObjectRef(v, out);
        } else {
            Ref<Component> c;
            if (!r.ReadComponentRef(v, TypeQuery::For<T>(), c)) return false;
            out = c.template As<T>();
            return true;
        }
    }
    static nlohmann::json Write(const Ref<T>& v) {
        T* p = v.Get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return p->Path();
        } else {
            const Component* c = dynamic_cast<const Component*>(p);
            if (!c) return nullptr;
            std::string type = detail::RegisteredTypeName(*c);
            if (type.empty()) return c->GetGameObject().Path();
            return {{"object", c->GetGameObject().Path()}, {"component", type}};
        }
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CopyMap& map) { to = map.Remap(from); }
};

// --- lists -------------------------------------------------------------------------

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Describe() { return "an array of " + std::string(FieldCodec<T>::Describe()); }
    static bool Read(const nlohmann::json& v, std::vector<T>& out, ContentReader& r) {
        if (!v.is_array()) return r.Expected(Describe(), v);
        std::vector<T> result;
        result.reserve(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            ContentReader::FieldScope scope(r, detail::IndexSegment(i));
            T item{};
            if (!FieldCodec<T>::Read(v[i], item, r)) ok = false;
            result.push_back(std::move(item));
        }
        if (ok) out = std::move(result);
        return ok;
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& item : v) a.push_back(detail::WriteValue<T>(item));
        return a;
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CopyMap& map) {
        if constexpr (detail::CodecCopies<T>) {
            to.resize(from.size());
            for (size_t i = 0; i < from.size(); ++i) FieldCodec<T>::Copy(from[i], to[i], map);
        } else {
            to = from;
        }
    }
};

// --- enums ---------------------------------------------------------------------------

namespace detail {
struct EnumNames {
    std::vector<std::pair<std::string, long long>> values;
    std::string List() const;  // "A, B, C"
};
void AddEnumNames(const std::type_info& type, EnumNames names);
const EnumNames* FindEnumNames(const std::type_info& type);
}  // namespace detail

// Registers the content names of an enum's values: quill::RegisterEnum<Spinner::State>({{"Idle",
// Spinner::State::Idle}, ...}). Fields of that enum are read and written by name. Returns true (for a static).
template <class E>
    requires std::is_enum_v<E>
bool RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> values) {
    detail::EnumNames names;
    for (const auto& [name, value] : values) names.values.emplace_back(std::string(name), static_cast<long long>(value));
    detail::AddEnumNames(typeid(E), std::move(names));
    return true;
}

// The registered content name of an enum value ("" when the enum or the value has none): for logs and traces,
// so that they use the same names as the content.
template <class E>
    requires std::is_enum_v<E>
std::string EnumName(E value) {
    if (const detail::EnumNames* names = detail::FindEnumNames(typeid(E)))
        for (const auto& [name, v] : names->values)
            if (v == static_cast<long long>(value)) return name;
    return {};
}

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static std::string Describe() {
        const detail::EnumNames* names = detail::FindEnumNames(typeid(E));
        if (!names) return "a name of " + detail::ReadableTypeName(typeid(E)) + " (whose names aren't registered)";
        return "one of " + names->List();
    }
    static bool Read(const nlohmann::json& v, E& out, ContentReader& r) {
        const detail::EnumNames* names = detail::FindEnumNames(typeid(E));
        if (!names)
            return r.Error("the enum " + detail::ReadableTypeName(typeid(E)) +
                           " has no registered names (quill::RegisterEnum)");
        if (v.is_string())
            for (const auto& [name, value] : names->values)
                if (name == v.get_ref<const std::string&>()) {
                    out = static_cast<E>(value);
                    return true;
                }
        return r.Expected(Describe(), v);
    }
    static nlohmann::json Write(E v) {
        if (const detail::EnumNames* names = detail::FindEnumNames(typeid(E)))
            for (const auto& [name, value] : names->values)
                if (value == static_cast<long long>(v)) return name;
        return static_cast<long long>(v);
    }
};

// --- records ---------------------------------------------------------------------------

namespace detail {
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* Find(std::string_view field) const {
        for (const auto& f : fields)
            if (f.name == field) return &f;
        return nullptr;
    }
};
// False when a record of that type or name is already registered.
bool AddRecord(const std::type_info& type, RecordInfo info);
const RecordInfo* FindRecord(const std::type_info& type);
}  // namespace detail

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(detail::RecordInfo& info) : m_info(info) {}
    // A field of the record: its content name and its member (code default: the member's initializer).
    template <class M, class B>
    RecordBuilder& Field(std::string name, M B::*member) {
        m_info.fields.push_back(FieldInfo::Make<R>(std::move(name), member));
        return *this;
    }

private:
    detail::RecordInfo& m_info;
};

// Registers a plain struct used as a field value (read from a JSON object whose keys are its field names):
// quill::RegisterRecord<AudioClipData>("AudioClipData", [](quill::RecordBuilder<AudioClipData>& r) {...});
template <class R, class F>
bool RegisterRecord(std::string name, F&& describe) {
    static_assert(std::is_class_v<R> && std::is_default_constructible_v<R> && std::is_copy_assignable_v<R>,
                  "a record is a default-constructible, copyable struct");
    detail::RecordInfo info;
    info.name = std::move(name);
    RecordBuilder<R> builder(info);
    describe(builder);
    return detail::AddRecord(typeid(R), std::move(info));
}

// Any other struct is read as a record; it must have been registered with RegisterRecord.
template <class R>
    requires(std::is_class_v<R> && std::is_default_constructible_v<R> && std::is_copy_assignable_v<R>)
struct FieldCodec<R> {
    static std::string Describe() {
        const detail::RecordInfo* info = detail::FindRecord(typeid(R));
        return "a " + (info ? info->name : detail::ReadableTypeName(typeid(R))) + " record (a JSON object)";
    }
    static bool Read(const nlohmann::json& v, R& out, ContentReader& r) {
        const detail::RecordInfo* info = detail::FindRecord(typeid(R));
        if (!info)
            return r.Error("the type " + detail::ReadableTypeName(typeid(R)) +
                           " has no field codec and isn't a registered record (quill::RegisterRecord)");
        if (!v.is_object()) return r.Expected(Describe(), v);
        // A record value is whole: keys it leaves out take the record's code defaults.
        R record{};
        bool ok = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            ContentReader::FieldScope scope(r, it.key());
            const FieldInfo* f = info->Find(it.key());
            if (!f) {
                ok = r.Error("unknown field of the record " + info->name);
                continue;
            }
            if (!f->read(&record, it.value(), r)) ok = false;
        }
        if (ok) out = std::move(record);
        return ok;
    }
    static nlohmann::json Write(const R& v) {
        nlohmann::json o = nlohmann::json::object();
        if (const detail::RecordInfo* info = detail::FindRecord(typeid(R)))
            for (const auto& f : info->fields) o[f.name] = f.write(&v);
        return o;
    }
    static void Copy(const R& from, R& to, const CopyMap& map) {
        to = from;
        if (const detail::RecordInfo* info = detail::FindRecord(typeid(R)))
            for (const auto& f : info->fields) f.copy(&from, &to, map);
    }
};

// Declared here so that no translation unit ever reads a CallbackList as a record; defined in CallbackList.h.
class CallbackList;
template <>
struct FieldCodec<CallbackList>;

}  // namespace quill
