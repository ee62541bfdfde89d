/*
 * Runs the flash as a routine that shows the mesh, recolours it once per frame and hides it at the
 * end, while the coins are a plain start of their particle system. Flash goes through a routine
 * slot, so a second call replaces a running fade.
 */
#include "game/spinner/SpinnerEffects.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SpinnerEffects>("SpinnerEffects", [](auto& t) {
    t.Field("m_flashMeshRenderer", &SpinnerEffects::m_flashMeshRenderer);
    t.Field("m_flashGradient", &SpinnerEffects::m_flashGradient);
    t.Field("m_flashFadeTime", &SpinnerEffects::m_flashFadeTime);
    t.Field("m_coinParticle", &SpinnerEffects::m_coinParticle);
    t.Operation("Flash", &SpinnerEffects::Flash);
    t.Operation("AnimateCoins", &SpinnerEffects::AnimateCoins);
});
}  // namespace

void SpinnerEffects::Flash() { m_flashRoutine.Restart(*this, FlashRoutine()); }

void SpinnerEffects::SetFlashEnabled(bool enabled) {
    if (quill::MeshRenderer* mesh = m_flashMeshRenderer.Get()) mesh->GetGameObject().SetActive(enabled);
}

void SpinnerEffects::AnimateCoins() {
    if (quill::ParticleSystem* coins = m_coinParticle.Get()) coins->Play();
}

quill::Routine SpinnerEffects::FlashRoutine() {
    SetFlashEnabled(true);
    // t is the share of the fade done. With a fade time of 0.5 s, frames of 0.125 s read the
    // gradient at 0, 0.25, 0.5, 0.75 and 1.
    for (float t = 0.0f; t <= 1.0f;) {
        if (quill::MeshRenderer* mesh = m_flashMeshRenderer.Get())
            mesh->MaterialInstance().color = m_flashGradient.Evaluate(t);
        // A fade time that is not above 0 flashes for a single frame.
        t = m_flashFadeTime > 0.0f ? t + static_cast<float>(quill::Time::DeltaTime()) / m_flashFadeTime : 2.0f;
        co_await quill::NextFrame{};
    }
    SetFlashEnabled(false);
}

}  // namespace game
