// The prize wheel's win effects: a flash mesh whose colour runs through a gradient and then hides, and the coin
// particles. Expects the flash mesh renderer, its gradient, a fade time (at most one frame when not above 0) and
// the particle system; a missing piece is skipped.
#pragma once

#include "engine/animation/Gradient.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class SpinnerEffects : public quill::Component {
public:
    quill::Ref<quill::MeshRenderer> m_flashMeshRenderer;
    quill::Gradient m_flashGradient;
    float m_flashFadeTime = 0.5f;
    quill::Ref<quill::ParticleSystem> m_coinParticle;

    // Restarts the flash.
    void Flash();
    void SetFlashEnabled(bool enabled);
    void AnimateCoins();
    bool IsFlashing() const { return m_flashRoutine.IsRunning(); }

private:
    quill::Routine FlashRoutine();
    quill::RoutineSlot m_flashRoutine;
};

}  // namespace game
