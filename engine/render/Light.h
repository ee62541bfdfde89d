// A light source: directional (the sun: only its rotation matters) or point (position and range).
// The renderer uses one directional light, RenderSettings::Sun().
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quill {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White;
    float intensity = 1.0f;
    // Point lights: the distance where the light has faded out.
    float range = 10.0f;
    bool castShadows = true;
};

}  // namespace quill
