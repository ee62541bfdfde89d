/*
 * Runs an endless routine that alternates a wait with an attack clip, and leaves the harm to the
 * clip's keyframes. The routine only starts the clip and waits for it to end; the proxy's actions,
 * subscribed on enable, call the impact check and the two sound handlers. The moment of the kill
 * is thus set in the animation, and moving a keyframe moves it without touching the loop.
 */
#include "game/enemies/EnemySimpleAttack.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EnemySimpleAttack>("EnemySimpleAttack", [](auto& t) {
    t.Field("m_deathPoint", &EnemySimpleAttack::m_deathPoint);
    t.Field("m_extraDeathPoints", &EnemySimpleAttack::m_extraDeathPoints);
    t.Field("m_deathRadius", &EnemySimpleAttack::m_deathRadius);
    t.Field("m_attackInterval", &EnemySimpleAttack::m_attackInterval);
    t.Field("m_delayBeforeFirstAttack", &EnemySimpleAttack::m_delayBeforeFirstAttack);
    t.Field("m_animator", &EnemySimpleAttack::m_animator);
    t.Field("m_clipIdle", &EnemySimpleAttack::m_clipIdle);
    t.Field("m_clipAttack", &EnemySimpleAttack::m_clipAttack);
    t.Field("m_deathCause", &EnemySimpleAttack::m_deathCause);
    t.Field("m_preAttackClip", &EnemySimpleAttack::m_preAttackClip);
    t.Field("m_attackClip", &EnemySimpleAttack::m_attackClip);
    t.Field("m_attackParticle", &EnemySimpleAttack::m_attackParticle);
    t.Operation("CheckDeath", &EnemySimpleAttack::CheckDeath);
    t.Operation("PreAttackSound", &EnemySimpleAttack::PreAttackSound);
    t.Operation("AttackSound", &EnemySimpleAttack::AttackSound);
});

std::optional<level_setup::Problem> SetupProblem(const EnemySimpleAttack& a) {
    if (!a.GetGameObject().GetComponentInChildren<GenericAnimationProxy>(true))
        return level_setup::Problem{"components", "EnemySimpleAttack needs a GenericAnimationProxy among its "
                                                  "children (its attack keyframes raise the proxy's actions)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<EnemySimpleAttack>(&SetupProblem);
}  // namespace

void EnemySimpleAttack::OnEnable() {
    m_animProxy = GetGameObject().GetComponentInChildren<GenericAnimationProxy>(true);
    GenericAnimationProxy* proxy = m_animProxy.Get();
    // After a refused setup none of the actions is subscribed: the clip keeps its rhythm but
    // neither kills nor sounds. The separate proxy test keeps the calls below off a null pointer
    // whatever Accept returns.
    if (!level_setup::Accept(SetupProblem(*this), GetGameObject()) || !proxy) return;
    m_impact = proxy->OnAction01.Subscribe(this, &EnemySimpleAttack::CheckDeath);
    m_preSound = proxy->OnAction02.Subscribe(this, &EnemySimpleAttack::PreAttackSound);
    m_sound = proxy->OnAction03.Subscribe(this, &EnemySimpleAttack::AttackSound);
}

void EnemySimpleAttack::OnDisable() {
    m_impact.Disconnect();
    m_preSound.Disconnect();
    m_sound.Disconnect();
}

void EnemySimpleAttack::OnFirstFrame() { m_sequence.Restart(*this, Sequence()); }

// Does nothing without an animation or with an empty clip, which lets Sequence call it for the
// attack clip untested.
void EnemySimpleAttack::CrossFade(const quill::ClipRef& clip, float fade) {
    if (quill::Animation* animation = m_animator.Get(); animation && !clip.Empty()) animation->CrossFade(clip.Name(), fade);
}

bool EnemySimpleAttack::IsAttacking() const {
    const quill::Animation* animation = m_animator.Get();
    return animation && !m_clipAttack.Empty() && animation->IsPlaying(m_clipAttack.Name());
}

quill::Routine EnemySimpleAttack::Sequence() {
    // One attack per turn of the loop: the same as the routine starting itself afresh, without the recursion.
    while (true) {
        if (!m_clipIdle.Empty()) CrossFade(m_clipIdle, 0.2f);
        // With an interval of 3 and a first delay of 2, the first wait is 5 seconds and the later
        // ones are 3.
        co_await quill::Seconds{m_attackInterval + m_delayBeforeFirstAttack};
        CrossFade(m_clipAttack, 0.2f);
        quill::Animation* animation = m_animator.Get();
        // Polls once a frame until the clip ends, so the interval counts from the end of an
        // attack: a 1 second clip with an interval of 3 gives about 4 seconds between starts. The
        // pointer is fetched again after each suspension because the animation may have been
        // destroyed meanwhile.
        while (animation && animation->IsPlaying(m_clipAttack.Name())) {
            co_await quill::NextFrame{};
            animation = m_animator.Get();
        }
        // This overwrites the configured field itself, so a Sequence started again later would not
        // repeat the first delay.
        m_delayBeforeFirstAttack = 0.0f;
        // Without an animation or clip the inner loop does not suspend at all, which leaves only
        // the timed wait above, and that can be zero.
        if (!animation || m_clipAttack.Empty()) co_await quill::NextFrame{};  // never spin within one frame
    }
}

// Measures from the character's transform position in all three axes, so height counts too. With a
// radius of 1, a point 1.0 away kills and one 1.1 away does not. Unset or destroyed points are
// skipped.
void EnemySimpleAttack::CheckDeath() {
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (!player) return;
    const quill::Vec3 at = player->GetTransform().Position();
    auto within = [&](const quill::Ref<quill::GameObject>& point) {
        const quill::GameObject* p = point.Get();
        return p && glm::distance(p->GetTransform().Position(), at) <= m_deathRadius;
    };
    if (within(m_deathPoint)) player->Die(m_deathCause);
    for (const auto& point : m_extraDeathPoints)
        if (within(point)) player->Die(m_deathCause);
}

void EnemySimpleAttack::PreAttackSound() {
    if (!m_preAttackClip.IsValid()) return;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_preAttackClip, &GetGameObject());
}

void EnemySimpleAttack::AttackSound() {
    if (m_attackClip.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_attackClip, GetTransform().Position());
    if (quill::ParticleSystem* ps = m_attackParticle.Get()) ps->Play();
}

}  // namespace game
