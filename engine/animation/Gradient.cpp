/*
 * Keeps colour keys and alpha keys as two separate lists, each clamped to [0, 1] and sorted by
 * time, and samples them independently. The constructor goes through SetKeys, and Locate relies on
 * the order set up there. Evaluate asks Locate for a key index and a blend factor once per list.
 * The codec reads JSON into local lists, builds a Gradient only when nothing failed, and writes
 * the object form back.
 */
#include "engine/animation/Gradient.h"

#include <algorithm>
#include <cmath>

namespace quill {

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, Mode mode)
    : m_mode(mode) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& k : colors) k.time = Clamp01(k.time);
    for (auto& k : alphas) k.time = Clamp01(k.time);
    // The sort is stable, so keys with equal times keep their given order and form a hard step:
    // with keys at 0, 0.5 (A), 0.5 (B) and 1 in blend mode, times just under 0.5 approach A and
    // 0.5 itself gives B.
    std::stable_sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    m_colors = std::move(colors);
    m_alphas = std::move(alphas);
}

namespace {
// Index of the segment start and the blend factor towards the next key.
template <class K>
std::pair<size_t, float> Locate(const std::vector<K>& keys, float t, Gradient::Mode mode) {
    // Needs a non-empty, sorted list. Past these two returns t lies strictly between the first and
    // last times, so neither loop below runs off the end.
    if (t <= keys.front().time) return {0, 0.0f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
    if (mode == Gradient::Mode::Fixed) {  // a fixed key covers the stretch before it
        // For keys at 0, 0.5 and 1, t = 0.3 stops at index 1, the key at 0.5.
        size_t k = 0;
        while (keys[k].time < t) ++k;
        return {k, 0.0f};
    }
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4, a factor of 0.25.
    float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0.0f ? (t - keys[i].time) / span : 0.0f};
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    // NaN fails both end tests in Locate, and a single-key list would then be read past its end,
    // so it becomes 0 first.
    t = std::isnan(t) ? 0.0f : Clamp01(t);
    Color out = Color::White;
    if (!m_colors.empty()) {
        auto [i, f] = Locate(m_colors, t, m_mode);
        Color a = m_colors[i].color;
        // At the last key the neighbour index is held to the list; the factor is 0 there, so the
        // key's own colour comes out.
        Color b = m_colors[std::min(i + 1, m_colors.size() - 1)].color;
        out.r = a.r + (b.r - a.r) * f;
        out.g = a.g + (b.g - a.g) * f;
        out.b = a.b + (b.b - a.b) * f;
    }
    if (!m_alphas.empty()) {
        auto [i, f] = Locate(m_alphas, t, m_mode);
        float a = m_alphas[i].alpha;
        float b = m_alphas[std::min(i + 1, m_alphas.size() - 1)].alpha;
        out.a = a + (b - a) * f;
    }
    return out;
}

namespace {
bool ReadTime(const nlohmann::json& v, float& out, ContentReader& r) {
    if (!FieldCodec<float>::Read(v, out, r)) return false;
    if (out < 0.0f || out > 1.0f) return r.Error("a gradient key's time is in [0, 1], got " + v.dump());
    return true;
}

// [[time, value], ...] where value is read by `read`.
template <class F>
bool ReadPairs(const nlohmann::json& v, ContentReader& r, F&& read) {
    if (!v.is_array()) return r.Expected("an array of [time, value] keys", v);
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        ContentReader::FieldScope scope(r, detail::IndexSegment(i));
        const nlohmann::json& k = v[i];
        if (!k.is_array() || k.size() != 2) {
            ok = r.Expected("a key [time, value]", k);
            continue;
        }
        float time = 0.0f;
        // A bad time skips the value, but the loop goes on so that later keys are reported too.
        if (!ReadTime(k[0], time, r) || !read(time, k[1])) ok = false;
    }
    return ok;
}
}  // namespace

bool FieldCodec<Gradient>::Read(const nlohmann::json& v, Gradient& out, ContentReader& r) {
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    Gradient::Mode mode = Gradient::Mode::Blend;
    bool ok = true;
    auto readColor = [&](float time, const nlohmann::json& c) {
        Color color;
        if (!FieldCodec<Color>::Read(c, color, r)) return false;
        colors.push_back({color, time});
        return true;
    };
    if (v.is_array()) {
        ok = ReadPairs(v, r, [&](float time, const nlohmann::json& c) {
            if (!readColor(time, c)) return false;
            // readColor has just appended this key, so back() is its colour; the alpha key takes
            // the same time.
            alphas.push_back({colors.back().color.a, time});
            return true;
        });
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            ContentReader::FieldScope scope(r, it.key());
            if (it.key() == "colors") {
                // ReadPairs stands before ok so that it still runs after an earlier failure.
                ok = ReadPairs(*it, r, readColor) && ok;
            } else if (it.key() == "alphas") {
                ok = ReadPairs(*it, r, [&](float time, const nlohmann::json& a) {
                         float alpha = 1.0f;
                         if (!FieldCodec<float>::Read(a, alpha, r)) return false;
                         alphas.push_back({alpha, time});
                         return true;
                     }) && ok;
            } else if (it.key() == "mode") {
                if (*it == "blend")
                    mode = Gradient::Mode::Blend;
                else if (*it == "fixed")
                    mode = Gradient::Mode::Fixed;
                else
                    ok = r.Expected("one of blend, fixed", *it);
            } else {
                ok = r.Error("unknown key of a gradient");
            }
        }
    } else {
        return r.Expected(Describe(), v);
    }
    if (!ok) return false;
    out = Gradient(std::move(colors), std::move(alphas), mode);
    return true;
}

nlohmann::json FieldCodec<Gradient>::Write(const Gradient& v) {
    nlohmann::json colors = nlohmann::json::array(), alphas = nlohmann::json::array();
    // The colour's own alpha is left out, since Evaluate never uses it.
    for (const auto& k : v.ColorKeys()) colors.push_back({k.time, {k.color.r, k.color.g, k.color.b}});
    for (const auto& k : v.AlphaKeys()) alphas.push_back({k.time, k.alpha});
    return {{"mode", v.GetMode() == Gradient::Mode::Fixed ? "fixed" : "blend"}, {"colors", colors}, {"alphas", alphas}};
}

}  // namespace quill
