/*
 * Registers the particle enums and records by name, draws random start values, and converts ranges
 * to and from JSON. A single value is read as a constant and a pair as a range; Write picks the
 * matching form, so a constant is stored as one value. The order of a pair is kept as written.
 */
#include "engine/render/ParticleTypes.h"

#include "engine/core/Random.h"

namespace quill {
namespace {
const bool kShapeEnum = RegisterEnum<ParticleShapeType>({{"Point", ParticleShapeType::Point},
                                                         {"Sphere", ParticleShapeType::Sphere},
                                                         {"Cone", ParticleShapeType::Cone},
                                                         {"Box", ParticleShapeType::Box}});
const bool kSpaceEnum = RegisterEnum<ParticleSimulationSpace>(
    {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}});
const bool kStopEnum = RegisterEnum<ParticleStopBehavior>({{"StopEmitting", ParticleStopBehavior::StopEmitting},
                                                           {"StopEmittingAndClear", ParticleStopBehavior::StopEmittingAndClear}});
const bool kShape = RegisterRecord<ParticleShape>("ParticleShape", [](auto& r) {
    r.Field("type", &ParticleShape::type);
    r.Field("radius", &ParticleShape::radius);
    r.Field("angle", &ParticleShape::angle);
    r.Field("boxSize", &ParticleShape::boxSize);
    r.Field("position", &ParticleShape::position);
    r.Field("rotation", &ParticleShape::rotation);
});
const bool kBurst = RegisterRecord<ParticleBurst>("ParticleBurst", [](auto& r) {
    r.Field("time", &ParticleBurst::time);
    r.Field("count", &ParticleBurst::count);
    r.Field("cycles", &ParticleBurst::cycles);
    r.Field("interval", &ParticleBurst::interval);
});
}  // namespace

// A constant uses no random number and so doesn't shift the sequence for later draws. Sorting the
// ends lets a range written as 5 to 2 draw between 2 and 5.
float MinMaxFloat::Draw() const { return IsConstant() ? min : Random::Range(std::min(min, max), std::max(min, max)); }

// One random number serves all channels, so the result lies on the line between the two colours;
// separate draws would mix in unrelated hues.
Color MinMaxColor::Draw() const { return IsConstant() ? min : Lerp(min, max, Random::Value()); }

bool FieldCodec<MinMaxFloat>::Read(const nlohmann::json& v, MinMaxFloat& out, ContentReader& r) {
    if (v.is_number()) {
        float c = 0.0f;
        if (!FieldCodec<float>::Read(v, c, r)) return false;
        out = MinMaxFloat(c);
        return true;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        float a = 0.0f, b = 0.0f;
        if (!FieldCodec<float>::Read(v[0], a, r) || !FieldCodec<float>::Read(v[1], b, r)) return false;
        // Assigned after both numbers have been read, so a failed read leaves `out` untouched.
        out = MinMaxFloat(a, b);
        return true;
    }
    return r.Expected(Describe(), v);
}

nlohmann::json FieldCodec<MinMaxFloat>::Write(const MinMaxFloat& v) {
    if (v.IsConstant()) return v.min;
    // Two plain numbers in braces become a JSON array, the form Read accepts for a range.
    return {v.min, v.max};
}

bool FieldCodec<MinMaxColor>::Read(const nlohmann::json& v, MinMaxColor& out, ContentReader& r) {
    if (v.is_object()) {
        // The size test also rejects an object that has both keys and an extra one.
        if (v.size() != 2 || !v.contains("min") || !v.contains("max")) return r.Expected(Describe(), v);
        Color a, b;
        if (!FieldCodec<Color>::Read(v["min"], a, r) || !FieldCodec<Color>::Read(v["max"], b, r)) return false;
        out = MinMaxColor(a, b);
        return true;
    }
    Color c;
    if (!FieldCodec<Color>::Read(v, c, r)) return false;
    out = MinMaxColor(c);
    return true;
}

nlohmann::json FieldCodec<MinMaxColor>::Write(const MinMaxColor& v) {
    if (v.IsConstant()) return FieldCodec<Color>::Write(v.min);
    // Braced pairs that start with a string become a JSON object, which is how Read tells a range
    // from a single colour.
    return {{"min", FieldCodec<Color>::Write(v.min)}, {"max", FieldCodec<Color>::Write(v.max)}};
}

}  // namespace quill
