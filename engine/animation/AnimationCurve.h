// A curve of keys with tangents evaluated at a time (clip channels and designer "curve" fields).
// Expects keys sorted by time (the constructor and AddKey sort); outside its keys the curve holds the end values.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"

namespace quill {

// How the segment that starts at a key is interpolated towards the next key.
enum class KeyMode {
    Smooth,    // cubic Hermite with the keys' tangents (automatic tangents unless given)
    Linear,    // straight line
    Constant,  // holds the key's value until the next key (stepped)
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key (value per second)
    float outTangent = 0.0f;  // slope leaving the key
    KeyMode mode = KeyMode::Smooth;
    // Tangents are computed from the neighbours (flat at the ends and at local extremes, so no overshoot).
    bool autoTangents = true;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The value at `t`; the first/last key's value before/after the keys; 0 without keys.
    float Evaluate(float t) const;

    const std::vector<Keyframe>& Keys() const { return m_keys; }
    void AddKey(Keyframe key);
    bool Empty() const { return m_keys.empty(); }
    float StartTime() const { return m_keys.empty() ? 0.0f : m_keys.front().time; }
    float EndTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

    // Reads the content form (see below); `report(field, message)` gets each problem, `field` relative to
    // `value` ("[2]", "[2].mode"). `defaultMode` applies to keys that name none. False when nothing usable was
    // read (out unchanged); bad keys are reported and skipped.
    //   [key, ...]  or  {"mode": "smooth"|"linear"|"constant", "keys": [key, ...]}
    //   key: [time, value] | [time, value, inTangent, outTangent] |
    //        {"time": t, "value": v, "in": slope, "out": slope, "mode": "linear"}
    using Report = std::function<void(const std::string& field, const std::string& message)>;
    static bool FromJson(const nlohmann::json& value, AnimationCurve& out, const Report& report,
                         KeyMode defaultMode = KeyMode::Smooth);
    nlohmann::json ToJson() const;

private:
    void Prepare();  // sorts and fills automatic tangents
    std::vector<Keyframe> m_keys;
};

const char* KeyModeName(KeyMode mode);

template <>
struct FieldCodec<AnimationCurve> {
    static std::string Describe() {
        return "a curve: [[time, value], ...] or {\"mode\": .., \"keys\": [{\"time\", \"value\", \"in\", \"out\", \"mode\"}, ...]}";
    }
    static bool Read(const nlohmann::json& v, AnimationCurve& out, ContentReader& r);
    static nlohmann::json Write(const AnimationCurve& v) { return v.ToJson(); }
};

}  // namespace quill
