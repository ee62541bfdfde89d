// An enemy that attacks on a rhythm: its attack clip plays every interval (after an extra delay the first time),
// and the clip's impact keyframe kills the character if it stands within a radius of the attack's points.
// Expects a GenericAnimationProxy among its children whose actions the attack clip's keyframes raise (1 impact,
// 2 and 3 sounds), an animation component with the attack clip, and the level's PlayerCharacter.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/character/DeathCause.h"
#include "game/level/GenericAnimationProxy.h"

namespace game {

class EnemySimpleAttack : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_deathPoint;
    std::vector<quill::Ref<quill::GameObject>> m_extraDeathPoints;
    float m_deathRadius = 1.0f;
    float m_attackInterval = 0.0f;
    float m_delayBeforeFirstAttack = 0.0f;
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_clipIdle;  // optional
    quill::ClipRef m_clipAttack;
    DeathCause m_deathCause = DeathCause::NotOnGround;
    AudioClipData m_preAttackClip;
    AudioClipData m_attackClip;
    quill::Ref<quill::ParticleSystem> m_attackParticle;  // optional

    // The impact: kills the character within m_deathRadius (inclusive) of any death point, whatever the state.
    void CheckDeath();
    void CrossFade(const quill::ClipRef& clip, float fade);
    void PreAttackSound();
    void AttackSound();

    // Whether the attack clip is playing (the attacker is dangerous).
    bool IsAttacking() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    quill::Routine Sequence();

    quill::Ref<GenericAnimationProxy> m_animProxy;
    quill::RoutineSlot m_sequence;
    quill::Connection m_impact, m_preSound, m_sound;
};

}  // namespace game
