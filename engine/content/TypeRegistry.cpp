/*
 * Keeps one process-wide table of component types and does the by-name work on it: creating
 * components, writing, setting and copying fields, and calling operations. Registration enters
 * through Begin, which indexes a bare TypeInfo by name and by C++ type; Register then fills in its
 * function pointers, and the builder appends fields and operations through the detail functions.
 * Registration mistakes are gathered as problem strings, while AddComponent, SetField and Call log
 * their failures. A JSON argument goes through OperationInfo::Convert before an operation is
 * invoked with it.
 */
#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "engine/core/Log.h"

namespace quill {

namespace {

// `types` owns the TypeInfo objects and both maps point into them. The pointers survive growth of
// the vector because each TypeInfo is its own heap allocation. std::less<> lets byName be searched
// with a string_view without building a string.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::vector<std::string> problems;
};

// A function-local static is built on first use, so registrations made by static initializers in
// other .cpp files work whatever order those initializers run in.
Registry& State() {
    static Registry registry;
    return registry;
}

bool ValidTypeName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (c == '/' || c == ':' || c == '.' || c == ' ' || c == '"') return false;
    return true;
}

}  // namespace

namespace detail {

void AddRegistrationProblem(std::string problem) { State().problems.push_back(std::move(problem)); }

// Falls back to the name stored on the component when its dynamic type isn't registered; that name
// may be empty.
std::string RegisteredTypeName(const Component& c) {
    const TypeInfo* info = TypeRegistry::Of(c);
    return info ? info->Name() : c.TypeName();
}

const std::string& TypeNameOf(const TypeInfo& info) { return info.Name(); }

// "type" and "enabled" are refused because TypeInfo::Write puts those keys into the same JSON
// object as the fields, where a field of that name would overwrite them. A refused field is
// dropped and reported, but the type stays registered with its other fields. Of two fields with
// one name, the first is kept.
void AddField(TypeInfo& info, FieldInfo field) {
    if (field.name == "type" || field.name == "enabled") {
        AddRegistrationProblem("the field name \"" + field.name + "\" of " + info.Name() + " is reserved");
        return;
    }
    if (info.FindField(field.name)) {
        AddRegistrationProblem("the field \"" + field.name + "\" of " + info.Name() + " is registered twice");
        return;
    }
    info.m_fields.push_back(std::move(field));
}

// Operations are told apart by name alone, so two overloads need two names; the first registered
// under a name is kept.
void AddOperation(TypeInfo& info, OperationInfo operation) {
    if (info.FindOperation(operation.name)) {
        AddRegistrationProblem("the operation \"" + operation.name + "\" of " + info.Name() + " is registered twice");
        return;
    }
    // Growing this vector can move its elements, so pointers from FindOperation are dependable
    // only once the type's registration has finished.
    info.m_operations.push_back(std::move(operation));
}

}  // namespace detail

bool TypeQuery::Matches(const TypeInfo& info) const { return info.IsA(*this); }

// --- TypeInfo ----------------------------------------------------------------

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const auto& f : m_fields)
        if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
    for (const auto& op : m_operations)
        if (op.name == name) return &op;
    return nullptr;
}

// Needs no instance: m_thrower throws a null pointer of the registered type, and `catches` is
// handed it, so the answer comes from C++ exception matching. Throwing is slow, so each answer,
// true or false, is remembered in m_isA under the queried type.
bool TypeInfo::IsA(const TypeQuery& query) const {
    if (*query.type == *m_type) return true;
    auto key = std::type_index(*query.type);
    auto it = m_isA.find(key);
    if (it != m_isA.end()) return it->second;
    bool is = query.catches(m_thrower);
    m_isA.emplace(key, is);
    return is;
}

// The same test with the catch function that Register stored for `base`. Both overloads key m_isA
// by the queried C++ type, so they share answers. Comparing addresses is enough for the same type,
// since Begin refuses a second TypeInfo for one type.
bool TypeInfo::IsA(const TypeInfo& base) const {
    if (&base == this) return true;
    auto key = std::type_index(*base.m_type);
    auto it = m_isA.find(key);
    if (it != m_isA.end()) return it->second;
    bool is = base.m_catches(m_thrower);
    m_isA.emplace(key, is);
    return is;
}

bool TypeInfo::Call(Component& target, std::string_view operation, const nlohmann::json& argument) const {
    const OperationInfo* op = FindOperation(operation);
    if (!op) {
        Log::Error("Couldn't call " + m_name + "." + std::string(operation) + ": " + m_name +
                   " has no operation of that name");
        return false;
    }
    // A component of a derived type passes too, so an operation can be called through the TypeInfo
    // of a base.
    if (!Matches(target)) {
        Log::Error("Couldn't call " + op->FullName() + ": the component on \"" + target.GetGameObject().Path() +
                   "\" isn't a " + m_name);
        return false;
    }
    LiveContentReader reader;
    OperationArgument converted;
    // Conversion finishes before the call, so an argument that doesn't fit leaves the target
    // untouched.
    if (!op->Convert(argument, reader, converted)) {
        Log::Error("Couldn't call " + op->FullName() + ": " + reader.ErrorText());
        return false;
    }
    op->Invoke(target, converted);
    return true;
}

// The field functions expect a pointer to the registered C++ type, which can differ from the
// Component address under multiple inheritance, so it has to come from Self. For a component of
// another type Self is null and only "type" and "enabled" are written, with "type" naming this
// TypeInfo.
nlohmann::json TypeInfo::Write(const Component& c) const {
    nlohmann::json out = nlohmann::json::object();
    out["type"] = m_name;
    out["enabled"] = c.Enabled();
    const void* self = Self(c);
    if (!self) return out;
    for (const auto& f : m_fields) out[f.name] = f.write(self);
    return out;
}

bool TypeInfo::SetField(Component& c, std::string_view field, const nlohmann::json& value) const {
    const FieldInfo* f = FindField(field);
    std::string where = m_name + "." + std::string(field) + " of \"" + c.GetGameObject().Path() + "\"";
    if (!f) {
        Log::Error("Couldn't set " + where + ": " + m_name + " has no such field");
        return false;
    }
    void* self = Self(c);
    if (!self) {
        Log::Error("Couldn't set " + where + ": the component isn't a " + m_name);
        return false;
    }
    LiveContentReader reader;
    if (!f->read(self, value, reader)) {
        Log::Error("Couldn't set " + where + ": " + reader.ErrorText());
        return false;
    }
    return true;
}

// Does nothing, and logs nothing, unless both components are of this type. The enable flag isn't a
// registered field, so it is not copied here.
void TypeInfo::CopyFields(const Component& from, Component& to, const CopyMap& map) const {
    const void* src = Self(from);
    void* dst = Self(to);
    if (!src || !dst) return;
    for (const auto& f : m_fields) f.copy(src, dst, map);
}

// --- operations ------------------------------------------------------------------

std::string OperationInfo::ParameterName() const {
    // These phrases complete Convert's error sentence, "... takes an integer, got ...".
    switch (parameter) {
        case ParameterKind::None: return "no argument";
        case ParameterKind::Bool: return "a boolean";
        case ParameterKind::Int: return "an integer";
        case ParameterKind::Float: return "a number";
        case ParameterKind::String: return "a string";
        case ParameterKind::Object: return "an object path";
        case ParameterKind::Component: return "a " + parameterType.Name() + " (an object path)";
    }
    return "no argument";
}

// `out` is assigned only on success. A null value, which is also what callers pass by default,
// becomes false, 0, 0.0 or an empty string for the simple kinds; a None parameter accepts nothing
// but null.
bool OperationInfo::Convert(const nlohmann::json& value, ContentReader& reader, OperationArgument& out) const {
    auto wrong = [&] {
        return reader.Error(FullName() + " takes " + ParameterName() + ", got " + detail::ShortJson(value));
    };
    switch (parameter) {
        case ParameterKind::None:
            if (!value.is_null()) return wrong();
            out = std::monostate{};
            return true;
        case ParameterKind::Bool:
            if (value.is_null()) {
                out = false;
                return true;
            }
            if (!value.is_boolean()) return wrong();
            out = value.get<bool>();
            return true;
        case ParameterKind::Int:
            if (value.is_null()) {
                out = 0;
                return true;
            }
            // Unsigned values are tested first because is_number_integer is true for them as well.
            // Read as a signed 64-bit number, 18446744073709551615 would turn into -1 and pass the
            // range check below. Here 2147483647 fits and 2147483648 is refused.
            if (value.is_number_unsigned()) {
                if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) return wrong();
                out = static_cast<int>(value.get<std::uint64_t>());
                return true;
            }
            if (value.is_number_integer()) {
                auto i = value.get<std::int64_t>();
                if (i < INT32_MIN || i > INT32_MAX) return wrong();
                out = static_cast<int>(i);
                return true;
            }
            if (value.is_number_float()) {
                double d = value.get<double>();
                // Whole numbers written as floats are accepted: 3.0 becomes 3, while 3.5 is
                // refused because its floor is 3.0. The range must be checked before the cast,
                // since converting an out-of-range double to int is undefined.
                if (!std::isfinite(d) || d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) return wrong();
                out = static_cast<int>(d);
                return true;
            }
            return wrong();
        case ParameterKind::Float: {
            if (value.is_null()) {
                out = 0.0f;
                return true;
            }
            if (!value.is_number()) return wrong();
            double d = value.get<double>();
            // A finite double can still be too large for a float: 1e39 is refused because the
            // float maximum is about 3.4e38. Lost precision is accepted.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return wrong();
            out = static_cast<float>(d);
            return true;
        }
        case ParameterKind::String:
            if (value.is_null()) {
                out = std::string();
                return true;
            }
            if (!value.is_string()) return wrong();
            out = value.get<std::string>();
            return true;
        case ParameterKind::Object: {
            // Only the JSON kind is checked here. Null is passed on as well, so the reader decides
            // what both null and a path resolve to.
            if (!value.is_null() && !value.is_string()) return wrong();
            Ref<GameObject> o;
            if (!reader.ReadObjectRef(value, o)) return false;
            out = o;
            return true;
        }
        case ParameterKind::Component: {
            // Unlike an object reference, a component reference may also be written as a JSON
            // object.
            if (!value.is_null() && !value.is_string() && !value.is_object()) return wrong();
            Ref<Component> c;
            if (!reader.ReadComponentRef(value, parameterType, c)) return false;
            out = c;
            return true;
        }
    }
    // Each case above returns, so this is reached only when `parameter` holds none of the listed
    // kinds.
    return wrong();
}

// Goes the opposite way to Convert. An empty argument becomes null, which Convert accepts again
// for a None parameter; references are written by their field codecs.
nlohmann::json ArgumentToJson(const OperationArgument& argument) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, Ref<GameObject>>)
                return FieldCodec<Ref<GameObject>>::Write(v);
            else if constexpr (std::is_same_v<V, Ref<Component>>)
                return FieldCodec<Ref<Component>>::Write(v);
            else
                return v;
        },
        argument);
}

// --- registry --------------------------------------------------------------------

TypeInfo* TypeRegistry::Begin(std::string name, const std::type_info& type) {
    // All three checks come before anything is stored, so a refused registration leaves the tables
    // as they were. The null result makes Register return false without running the type's
    // description.
    Registry& r = State();
    if (!ValidTypeName(name)) {
        r.problems.push_back("the component type name \"" + name + "\" (" + detail::ReadableTypeName(type) +
                             ") is empty or contains '/', ':', '.', a space or a quote");
        return nullptr;
    }
    if (auto it = r.byName.find(name); it != r.byName.end()) {
        r.problems.push_back("the component type name \"" + name + "\" is registered twice (" +
                             detail::ReadableTypeName(*it->second->m_type) + " and " +
                             detail::ReadableTypeName(type) + ")");
        return nullptr;
    }
    if (auto it = r.byType.find(std::type_index(type)); it != r.byType.end()) {
        r.problems.push_back("the type " + detail::ReadableTypeName(type) + " is registered twice (\"" +
                             it->second->m_name + "\" and \"" + name + "\")");
        return nullptr;
    }
    auto info = std::make_unique<TypeInfo>();
    info->m_name = std::move(name);
    info->m_type = &type;
    TypeInfo* raw = info.get();
    // `name` has been moved from by now, so the key is taken from the TypeInfo.
    r.byName[raw->m_name] = raw;
    r.byType[std::type_index(type)] = raw;
    r.types.push_back(std::move(info));
    return raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = State();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// Finds the exact type only: an unregistered class derived from a registered one gives nullptr.
const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    Registry& r = State();
    auto it = r.byType.find(std::type_index(type));
    return it == r.byType.end() ? nullptr : it->second;
}

// byName is an ordered map, so the result is sorted by name and doesn't depend on registration
// order.
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : State().byName) out.push_back(info);
    return out;
}

const std::vector<std::string>& TypeRegistry::Problems() { return State().problems; }

Component* TypeRegistry::AddComponent(GameObject& object, std::string_view typeName) {
    const TypeInfo* info = Find(typeName);
    if (!info) {
        Log::Error("Couldn't add a component to \"" + object.Path() + "\": unknown type \"" + std::string(typeName) +
                   "\"");
        return nullptr;
    }
    // Create would return null for a type without a factory, so this is caught before the object
    // is given anything.
    if (!info->CanCreate()) {
        Log::Error("Couldn't add a component to \"" + object.Path() + "\": " + info->Name() +
                   " can't be created (abstract)");
        return nullptr;
    }
    return object.AddComponent(info->Create(), info->Name());
}

// Uses the TypeInfo of the component's own dynamic type, so an operation registered only for its
// base isn't found here.
bool TypeRegistry::Call(Component& target, std::string_view operation, const nlohmann::json& argument) {
    const TypeInfo* info = Of(target);
    if (!info) {
        Log::Error("Couldn't call \"" + std::string(operation) + "\" on \"" + target.GetGameObject().Path() +
                   "\": its component type isn't registered");
        return false;
    }
    return info->Call(target, operation, argument);
}

// Built once on the first call and not changed afterwards, so pointers into it stay valid.
const std::vector<OperationInfo>& TypeRegistry::GameObjectOperations() {
    static const std::vector<OperationInfo> ops = [] {
        std::vector<OperationInfo> v;
        OperationInfo setActive;
        setActive.name = "SetActive";
        setActive.ownerName = "GameObject";
        setActive.parameter = ParameterKind::Bool;
        // Convert reads parameterType only for a Component parameter, so it has no influence on
        // this boolean.
        setActive.parameterType = TypeQuery::For<Component>();
        // A target that isn't a GameObject is ignored. Since Convert turns null into false,
        // SetActive without an argument deactivates the object.
        setActive.invoke = [](Object& target, const OperationArgument& a) {
            if (auto* o = dynamic_cast<GameObject*>(&target)) o->SetActive(detail::ArgumentAs<bool>(a));
        };
        v.push_back(std::move(setActive));
        return v;
    }();
    return ops;
}

const OperationInfo* TypeRegistry::FindGameObjectOperation(std::string_view name) {
    for (const auto& op : GameObjectOperations())
        if (op.name == name) return &op;
    return nullptr;
}

}  // namespace quill
