// The global look of a runtime's world: fog, ambient colour, shadow distance and the sun. One per runtime
// (a service); RenderSettings::Current() is the current runtime's. Camera before-render handlers may change
// these per camera; the backend reads them when it draws each camera.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace quill {

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;    // linear fog
    float fogEnd = 300.0f;    // linear fog
    Color ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
    // Shadows are drawn up to this distance from the camera. Not clamped here: callers keep their own range.
    float shadowDistance = 150.0f;
    // The directional light to use; when unset (or gone), the first enabled directional light.
    Ref<Light> sun;

    // The current runtime's settings (a fallback instance when there is no runtime).
    static RenderSettings& Current();

    // The directional light in use, or nullptr.
    Light* Sun() const;
};

}  // namespace quill
