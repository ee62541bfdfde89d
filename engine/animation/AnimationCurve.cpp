/*
 * Evaluates keyed curves and converts them to and from JSON. Keys enter through the constructor or
 * AddKey, and both run Prepare, which sorts them and fills in automatic tangents; Evaluate relies
 * on that order for its binary search. FromJson gathers the readable keys, hands each problem to a
 * callback and builds the curve only at the end, so a failed read leaves the target as it was. The
 * field codec turns those callbacks into ContentReader errors.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quill {

const char* KeyModeName(KeyMode mode) {
    switch (mode) {
        case KeyMode::Smooth: return "smooth";
        case KeyMode::Linear: return "linear";
        case KeyMode::Constant: return "constant";
    }
    return "smooth";
}

namespace {
// Compares against KeyModeName, so reading and writing share one spelling. `out` is written only
// on a match, which lets callers preload it with a default.
bool ParseMode(const nlohmann::json& v, KeyMode& out) {
    if (!v.is_string()) return false;
    const auto& s = v.get_ref<const std::string&>();
    for (KeyMode m : {KeyMode::Smooth, KeyMode::Linear, KeyMode::Constant})
        if (s == KeyModeName(m)) {
            out = m;
            return true;
        }
    return false;
}

bool Finite(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    out = static_cast<float>(d);
    return true;
}

const char* kModes = "one of smooth, linear, constant";
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) { Prepare(); }

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0, KeyMode::Linear, false}, {t1, value, 0, 0, KeyMode::Linear, false}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0, KeyMode::Linear, false}, {t1, v1, 0, 0, KeyMode::Linear, false}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Zero tangents reduce the Hermite form to v0 + (v1 - v0) * (3s² - 2s³): from 0 to 10, a
    // quarter of the way gives 1.5625.
    return AnimationCurve({{t0, v0, 0, 0, KeyMode::Smooth, false}, {t1, v1, 0, 0, KeyMode::Smooth, false}});
}

void AnimationCurve::AddKey(Keyframe key) {
    m_keys.push_back(key);
    // A new key changes the neighbours of the keys beside it, so their automatic tangents have to
    // be computed again.
    Prepare();
}

void AnimationCurve::Prepare() {
    // Stable, so keys with equal times keep their given order. Two inner keys at one time make a
    // jump, and Evaluate at exactly that time starts from the later one.
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    const size_t n = m_keys.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = m_keys[i];
        if (!k.autoTangents) continue;
        float slope = 0.0f;
        if (i > 0 && i + 1 < n) {
            const Keyframe& a = m_keys[i - 1];
            const Keyframe& b = m_keys[i + 1];
            // Zero or negative when the key is a peak, a valley or level with a neighbour; the
            // slope then stays 0. Values 0, 1, 4 at times 0, 1, 2 give 1 * 3 > 0, so the middle
            // slope is 4 / 2 = 2.
            bool extreme = (k.value - a.value) * (b.value - k.value) <= 0.0f;
            float dt = b.time - a.time;
            if (!extreme && dt > 0.0f) slope = (b.value - a.value) / dt;
        }
        k.inTangent = k.outTangent = slope;
    }
}

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.0f;
    if (!(t > m_keys.front().time)) return m_keys.front().value;  // also NaN
    if (t >= m_keys.back().time) return m_keys.back().value;
    // The two returns above leave t strictly between the first and last times, so the search finds
    // neither begin nor end and `it - 1` is valid.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (t - a.time) / dt;
    // The key that starts the segment decides the mode, so the last key's mode has no effect.
    switch (a.mode) {
        case KeyMode::Constant: return a.value;
        case KeyMode::Linear: return a.value + (b.value - a.value) * s;
        case KeyMode::Smooth: break;
    }
    // Cubic Hermite weights. Tangents are per second while s runs from 0 to 1, hence the factor dt
    // on both.
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool AnimationCurve::FromJson(const nlohmann::json& value, AnimationCurve& out, const Report& report,
                              KeyMode defaultMode) {
    const nlohmann::json* keys = &value;
    std::string prefix;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it.key() != "mode" && it.key() != "keys") report(it.key(), "unknown key of a curve");
        // A bad mode is reported but not fatal: defaultMode keeps the caller's value and the keys
        // are still read.
        if (auto m = value.find("mode"); m != value.end() && !ParseMode(*m, defaultMode))
            report("mode", std::string("expected ") + kModes + ", got " + m->dump());
        auto k = value.find("keys");
        if (k == value.end()) {
            report("keys", "a curve needs its keys");
            return false;
        }
        keys = &*k;
        prefix = "keys";
    }
    if (!keys->is_array()) {
        report(prefix, "expected an array of keys, got " + keys->dump());
        return false;
    }
    std::vector<Keyframe> result;
    for (size_t i = 0; i < keys->size(); ++i) {
        const nlohmann::json& k = (*keys)[i];
        std::string field = prefix + "[" + std::to_string(i) + "]";
        Keyframe key;
        key.mode = defaultMode;
        bool ok = true;
        if (k.is_array()) {
            // The size test comes first so that the indexing after it stays within the array.
            if ((k.size() != 2 && k.size() != 4) || !Finite(k[0], key.time) || !Finite(k[1], key.value) ||
                (k.size() == 4 && (!Finite(k[2], key.inTangent) || !Finite(k[3], key.outTangent)))) {
                report(field, "expected a key [time, value] or [time, value, in, out] of numbers, got " + k.dump());
                continue;
            }
            key.autoTangents = k.size() == 2;
        } else if (k.is_object()) {
            for (auto it = k.begin(); it != k.end(); ++it) {
                const std::string& name = it.key();
                if (name == "time") {
                    // Finite stands before `&& ok` so the field is read even after an earlier one
                    // failed.
                    ok = Finite(*it, key.time) && ok;
                } else if (name == "value") {
                    ok = Finite(*it, key.value) && ok;
                } else if (name == "in" || name == "out") {
                    ok = Finite(*it, name == "in" ? key.inTangent : key.outTangent) && ok;
                    // One given tangent turns off automatic ones for both sides; with only "in":
                    // 3, the outgoing slope stays 0.
                    key.autoTangents = false;
                } else if (name == "mode") {
                    if (!ParseMode(*it, key.mode)) {
                        report(field + ".mode", std::string("expected ") + kModes + ", got " + it->dump());
                        ok = false;
                    }
                } else {
                    report(field + "." + name, "unknown key of a keyframe");
                }
            }
            if (!k.contains("time") || !k.contains("value")) {
                report(field, "a key needs \"time\" and \"value\"");
                continue;
            }
            // A bad mode drops the key as well, whereas an unknown name is only reported.
            if (!ok) {
                report(field, "time, value and tangents are finite numbers, got " + k.dump());
                continue;
            }
        } else {
            report(field, "expected a key [time, value] or {\"time\", \"value\", ...}, got " + k.dump());
            continue;
        }
        result.push_back(key);
    }
    // An empty array is a valid curve without keys; an array whose keys were all rejected is a
    // failure.
    if (result.empty() && !keys->empty()) return false;
    out = AnimationCurve(std::move(result));
    return true;
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : m_keys) {
        nlohmann::json o = {{"time", k.time}, {"value", k.value}, {"mode", KeyModeName(k.mode)}};
        // Automatic tangents are left out, so reading the result back computes them again.
        if (!k.autoTangents) {
            o["in"] = k.inTangent;
            o["out"] = k.outTangent;
        }
        keys.push_back(std::move(o));
    }
    return {{"keys", std::move(keys)}};
}

bool FieldCodec<AnimationCurve>::Read(const nlohmann::json& v, AnimationCurve& out, ContentReader& r) {
    int errors = 0;
    bool ok = AnimationCurve::FromJson(v, out, [&](const std::string& field, const std::string& message) {
        ++errors;
        // The scope has to live until r.Error has run, so the message is tied to the field; an
        // empty field means the curve value itself.
        std::optional<ContentReader::FieldScope> scope;
        if (!field.empty()) scope.emplace(r, field);
        r.Error(message);
    });
    // Stricter than FromJson: a single report fails the read, even though `out` may already hold
    // the usable keys.
    return ok && errors == 0;
}

}  // namespace quill
