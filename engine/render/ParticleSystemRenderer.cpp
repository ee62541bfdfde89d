/*
 * Registers the type for content and looks up the particle system on the same object at each call,
 * so no pointer to it is kept that could go stale.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<ParticleSystemRenderer>(
    "ParticleSystemRenderer", [](auto& t) { t.Field("material", &ParticleSystemRenderer::material); });
}  // namespace

ParticleSystem* ParticleSystemRenderer::System() const { return GetGameObject().GetComponent<ParticleSystem>(); }

bool ParticleSystemRenderer::HasSomethingToDraw() const {
    const ParticleSystem* s = System();
    return s && s->ParticleCount() > 0;
}

}  // namespace quill
