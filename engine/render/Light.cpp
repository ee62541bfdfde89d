/*
 * Registers the light component and its two kinds with the content system from static
 * initialisers, which run without a call, so content can set these fields by name.
 */
#include "engine/render/Light.h"

#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
const bool kEnum = RegisterEnum<LightType>({{"Directional", LightType::Directional}, {"Point", LightType::Point}});
const bool kRegistered = TypeRegistry::Register<Light>("Light", [](auto& t) {
    t.Field("lightType", &Light::type);  // "type" names the component in content
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("castShadows", &Light::castShadows);
});
}  // namespace
}  // namespace quill
