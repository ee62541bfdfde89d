// An enemy whose rolling clip starts after a delay, with sounds at its keyframes. Expects a GenericAnimationProxy
// among its children (actions 2 and 3 raise the sounds) and an animation component with a default clip.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/level/GenericAnimationProxy.h"

namespace game {

class EnemyGenericRoller : public quill::Component {
public:
    AudioClipData m_preAttackClip;
    AudioClipData m_attackClip;
    quill::Ref<quill::ParticleSystem> m_attackParticle;  // optional
    float attackDelay = 0.0f;
    quill::Ref<quill::Animation> rollerAnimation;

    void PreAttackSound();
    void AttackSound();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    quill::Routine WaitBeforeAnimation();
    quill::Ref<GenericAnimationProxy> m_animProxy;
    quill::Connection m_preSound, m_sound;
};

}  // namespace game
