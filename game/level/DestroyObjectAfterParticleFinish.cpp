/*
 * Frees a particle effect from its owner and clears it away afterwards: PlayDetached starts and
 * unparents it and adds this component, whose updates then watch the system until it stops.
 */
#include "game/level/DestroyObjectAfterParticleFinish.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<DestroyObjectAfterParticleFinish>(
    "DestroyObjectAfterParticleFinish", [](auto& t) { t.Field("ps", &DestroyObjectAfterParticleFinish::ps); });
}  // namespace

void DestroyObjectAfterParticleFinish::PlayDetached(quill::ParticleSystem& effect) {
    effect.Play();
    quill::GameObject& object = effect.GetGameObject();
    object.GetTransform().SetParent(nullptr, true);
    // An effect that already has the component keeps it and gets no second one.
    if (!object.GetComponent<DestroyObjectAfterParticleFinish>()) object.AddComponent<DestroyObjectAfterParticleFinish>();
}

void DestroyObjectAfterParticleFinish::OnFirstFrame() {
    // Looked up afresh, replacing whatever the registered field held.
    ps = GetGameObject().GetComponent<quill::ParticleSystem>();
    if (quill::ParticleSystem* system = ps.Get()) system->Play();
    else quill::Log::Error("Couldn't find a ParticleSystem on " + GetGameObject().Path());
}

void DestroyObjectAfterParticleFinish::OnUpdate() {
    const quill::ParticleSystem* system = ps.Get();
    // A missing system counts as finished, so an object without one is removed too.
    if (!system || !system->IsPlaying()) GetRuntime().Destroy(GetGameObject());
}

}  // namespace game
