/*
 * Converts JSON values into designer field types and holds the tables of registered enum names and
 * records. Every Read here follows one pattern: check the JSON's type and range, assign `out` only
 * when the whole value is good, otherwise report through the ContentReader and return false. The
 * tables are filled by RegisterEnum and RegisterRecord, and the codec templates in the header
 * query them by C++ type on each read or write, so a type must be registered before its first
 * value is read.
 */
#include "engine/content/FieldCodec.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace quill {

namespace {

// Reports nothing itself; the caller does. `out` may be partly filled when this returns false,
// which is why callers pass a local array, and it must have room for maxCount floats.
bool ReadFloats(const nlohmann::json& v, float* out, size_t minCount, size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        double d = v[i].get<double>();
        // The range is tested as a double, before narrowing: 1e39 is a valid double but too large
        // for a float.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool FieldCodec<bool>::Read(const nlohmann::json& v, bool& out, ContentReader& r) {
    if (!v.is_boolean()) return r.Expected(Describe(), v);
    out = v.get<bool>();
    return true;
}

bool FieldCodec<int>::Read(const nlohmann::json& v, int& out, ContentReader& r) {
    if (v.is_number_integer()) {
        // The JSON library keeps non-negative parsed integers as unsigned. They are compared as
        // 64-bit unsigned values, so 3000000000 is reported as out of range instead of wrapping to
        // a negative int.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return r.Error("the integer " + detail::ShortJson(v) + " is out of range");
            out = static_cast<int>(u);
            return true;
        }
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return r.Error("the integer " + detail::ShortJson(v) + " is out of range");
        out = static_cast<int>(i);
        return true;
    }
    // 3.0 is written by some tools for 3; 3.5 is not an integer.
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range must be tested before the cast, since converting a double that doesn't fit an
        // int is undefined. A whole number such as 1e10 fails here and ends as "expected an
        // integer".
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
    }
    return r.Expected(Describe(), v);
}

bool FieldCodec<float>::Read(const nlohmann::json& v, float& out, ContentReader& r) {
    if (!v.is_number()) return r.Expected(Describe(), v);
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return r.Expected(Describe(), v);
    out = static_cast<float>(d);
    return true;
}

bool FieldCodec<double>::Read(const nlohmann::json& v, double& out, ContentReader& r) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) return r.Expected(Describe(), v);
    out = v.get<double>();
    return true;
}

bool FieldCodec<std::string>::Read(const nlohmann::json& v, std::string& out, ContentReader& r) {
    if (!v.is_string()) return r.Expected(Describe(), v);
    out = v.get<std::string>();
    return true;
}

bool FieldCodec<Vec2>::Read(const nlohmann::json& v, Vec2& out, ContentReader& r) {
    float f[2];
    if (!ReadFloats(v, f, 2, 2)) return r.Expected(Describe(), v);
    out = Vec2(f[0], f[1]);
    return true;
}

bool FieldCodec<Vec3>::Read(const nlohmann::json& v, Vec3& out, ContentReader& r) {
    float f[3];
    if (!ReadFloats(v, f, 3, 3)) return r.Expected(Describe(), v);
    out = Vec3(f[0], f[1], f[2]);
    return true;
}

bool FieldCodec<Vec4>::Read(const nlohmann::json& v, Vec4& out, ContentReader& r) {
    float f[4];
    if (!ReadFloats(v, f, 4, 4)) return r.Expected(Describe(), v);
    out = Vec4(f[0], f[1], f[2], f[3]);
    return true;
}

bool FieldCodec<Quat>::Read(const nlohmann::json& v, Quat& out, ContentReader& r) {
    float f[3];
    if (!ReadFloats(v, f, 3, 3)) return r.Expected(Describe(), v);
    out = FromEuler(Vec3(f[0], f[1], f[2]));
    return true;
}

// A quaternion doesn't keep the angles it was made from, so the ones written may differ from those
// in the content, for example after reading [0, 360, 0].
nlohmann::json FieldCodec<Quat>::Write(const Quat& v) {
    Vec3 e = ToEuler(v);
    return {e.x, e.y, e.z};
}

bool FieldCodec<Color>::Read(const nlohmann::json& v, Color& out, ContentReader& r) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so "#RRGGBB" and a three-element array both come out opaque.
            float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            bool ok = true;
            // Each step takes two digits after the '#', and i / 2 is the channel. "#FF8000" gives
            // 255/255 = 1, 128/255 = about 0.5 and 0; nine characters add a fourth step for alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                // With a bad digit this stores a meaningless number, but `ok` is already false and
                // the channels are dropped.
                channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Color{channels[0], channels[1], channels[2], channels[3]};
                return true;
            }
        }
        return r.Expected(Describe(), v);
    }
    float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!ReadFloats(v, f, 3, 4)) return r.Expected(Describe(), v);
    out = Color{f[0], f[1], f[2], f[3]};
    return true;
}

// --- enum and record registries ------------------------------------------------

namespace detail {
namespace {
// A static inside a function is built on first use, so registrations run by static initialisers in
// other source files find the table ready, whatever their order.
std::unordered_map<std::type_index, EnumNames>& Enums() {
    static std::unordered_map<std::type_index, EnumNames> enums;
    return enums;
}
// byType owns the records; byName points at the same heap objects, whose addresses stay put when
// either map grows.
struct Records {
    std::unordered_map<std::type_index, std::unique_ptr<RecordInfo>> byType;
    std::map<std::string, const RecordInfo*, std::less<>> byName;
};
Records& RecordTable() {
    static Records records;
    return records;
}
}  // namespace

std::string EnumNames::List() const {
    std::string s;
    for (const auto& [name, value] : values) s += (s.empty() ? "" : ", ") + name;
    return s;
}

// Registering an enum again replaces its earlier names.
void AddEnumNames(const std::type_info& type, EnumNames names) { Enums()[std::type_index(type)] = std::move(names); }

const EnumNames* FindEnumNames(const std::type_info& type) {
    auto& enums = Enums();
    auto it = enums.find(std::type_index(type));
    return it == enums.end() ? nullptr : &it->second;
}

bool AddRecord(const std::type_info& type, RecordInfo info) {
    Records& records = RecordTable();
    // Both keys are tested before anything is stored, so a refused record leaves the first
    // registration and both maps untouched.
    if (records.byType.count(std::type_index(type)) || records.byName.count(info.name)) {
        AddRegistrationProblem("the record \"" + info.name + "\" (" + ReadableTypeName(type) + ") is registered twice");
        return false;
    }
    auto owned = std::make_unique<RecordInfo>(std::move(info));
    // byName must be filled first, because `owned` is null once it has been moved into byType.
    records.byName[owned->name] = owned.get();
    records.byType[std::type_index(type)] = std::move(owned);
    return true;
}

// Returns null for an unregistered type, which the record codec's Read turns into an error.
const RecordInfo* FindRecord(const std::type_info& type) {
    auto& byType = RecordTable().byType;
    auto it = byType.find(std::type_index(type));
    return it == byType.end() ? nullptr : it->second.get();
}

}  // namespace detail
}  // namespace quill
