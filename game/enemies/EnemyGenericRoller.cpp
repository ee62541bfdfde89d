/*
 * Waits out a delay once and then starts the roller's animation, while two sound handlers stand
 * ready for its keyframes. The handlers are hooked to the proxy's events on enable and unhooked on
 * disable, and they share no state with the delay routine. A missing proxy therefore costs the
 * sounds but not the roll.
 */
#include "game/enemies/EnemyGenericRoller.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EnemyGenericRoller>("EnemyGenericRoller", [](auto& t) {
    t.Field("m_preAttackClip", &EnemyGenericRoller::m_preAttackClip);
    t.Field("m_attackClip", &EnemyGenericRoller::m_attackClip);
    t.Field("m_attackParticle", &EnemyGenericRoller::m_attackParticle);
    t.Field("attackDelay", &EnemyGenericRoller::attackDelay);
    t.Field("rollerAnimation", &EnemyGenericRoller::rollerAnimation);
    t.Operation("PreAttackSound", &EnemyGenericRoller::PreAttackSound);
    t.Operation("AttackSound", &EnemyGenericRoller::AttackSound);
});

void PlayAt(const AudioClipData& clip, quill::Vec3 at) {
    if (!clip.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clip, at);
}
}  // namespace

void EnemyGenericRoller::OnEnable() {
    m_animProxy = GetGameObject().GetComponentInChildren<GenericAnimationProxy>(true);
    GenericAnimationProxy* proxy = m_animProxy.Get();
    if (!proxy) return;  // no keyframe sounds
    m_preSound = proxy->OnAction02.Subscribe(this, &EnemyGenericRoller::PreAttackSound);
    m_sound = proxy->OnAction03.Subscribe(this, &EnemyGenericRoller::AttackSound);
}

// Mirrors OnEnable, so a disabled roller no longer answers the proxy's actions.
void EnemyGenericRoller::OnDisable() {
    m_preSound.Disconnect();
    m_sound.Disconnect();
}

void EnemyGenericRoller::OnFirstFrame() { StartRoutine(WaitBeforeAnimation()); }

quill::Routine EnemyGenericRoller::WaitBeforeAnimation() {
    co_await quill::Seconds{attackDelay};
    // The reference is resolved only after the wait, because the animation can be destroyed while
    // the routine is suspended.
    if (quill::Animation* animation = rollerAnimation.Get()) animation->Play();
}

void EnemyGenericRoller::PreAttackSound() { PlayAt(m_preAttackClip, GetTransform().Position()); }

// The particle does not depend on the sound: with an invalid clip or no audio manager PlayAt does
// nothing and the particle still plays.
void EnemyGenericRoller::AttackSound() {
    PlayAt(m_attackClip, GetTransform().Position());
    if (quill::ParticleSystem* ps = m_attackParticle.Get()) ps->Play();
}

}  // namespace game
