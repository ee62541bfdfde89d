/*
 * Finds the settings of the current runtime and resolves which directional light acts as the sun.
 */
#include "engine/render/RenderSettings.h"

#include "engine/content/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"

namespace quill {
namespace {
const bool kEnum = RegisterEnum<FogMode>({{"Linear", FogMode::Linear},
                                          {"Exponential", FogMode::Exponential},
                                          {"ExponentialSquared", FogMode::ExponentialSquared}});
}  // namespace

RenderSettings& RenderSettings::Current() {
    if (Runtime* r = Runtime::Current())
        if (RenderSettings* s = r->Service<RenderSettings>()) return *s;
    // One instance is shared by all callers that find no settings, so changes made through it
    // persist.
    static RenderSettings fallback;
    return fallback;
}

Light* RenderSettings::Sun() const {
    // A sun that is set but disabled or inactive is passed over too, and the search below decides.
    if (Light* l = sun.Get(); l && l->IsActiveAndEnabled()) return l;
    Runtime* r = Runtime::Current();
    if (!r) return nullptr;
    for (Light* l : r->FindAllListed<Light>())
        if (l->type == LightType::Directional && l->IsActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace quill
