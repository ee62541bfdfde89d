// A colour gradient: colour keys and alpha keys on [0, 1], blended linearly (or stepped), evaluated at a time.
// Expects key times in [0, 1] (others are clamped); without keys it is opaque white.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Math.h"

namespace quill {

struct GradientColorKey {
    Color color = Color::White;  // r, g, b used
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

class Gradient {
public:
    enum class Mode { Blend, Fixed };  // Fixed: each key's value holds up to the next key

    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, Mode mode = Mode::Blend);

    // Colour at t (clamped to [0, 1]): rgb from the colour keys, a from the alpha keys.
    Color Evaluate(float t) const;

    const std::vector<GradientColorKey>& ColorKeys() const { return m_colors; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return m_alphas; }
    Mode GetMode() const { return m_mode; }
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    void SetMode(Mode mode) { m_mode = mode; }

private:
    std::vector<GradientColorKey> m_colors;
    std::vector<GradientAlphaKey> m_alphas;
    Mode m_mode = Mode::Blend;
};

// Content form:
//   {"mode": "blend"|"fixed", "colors": [[time, colour], ...], "alphas": [[time, alpha], ...]}
//   or the short form [[time, colour], ...] whose colours' alpha give the alpha keys.
// A colour is [r, g, b(, a)] in 0-1 or "#RRGGBB(AA)".
template <>
struct FieldCodec<Gradient> {
    static std::string Describe() {
        return "a gradient {\"colors\": [[time, colour], ...], \"alphas\": [[time, alpha], ...]} or [[time, colour], ...]";
    }
    static bool Read(const nlohmann::json& v, Gradient& out, ContentReader& r);
    static nlohmann::json Write(const Gradient& v);
};

}  // namespace quill
