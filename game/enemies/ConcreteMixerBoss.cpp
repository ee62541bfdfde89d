/*
 * Runs the spray cycle with two routines joined by flags. Mixing keeps the time and raises or
 * lowers m_canShoot and m_isDeadly; ShootingRaycast keeps calling TestStream while m_canShoot
 * holds, and TestStream turns a hit into a death, a shortened stream or both. OnUpdate turns the
 * body on its own whenever m_followPlayer is set. Activate has to start the cycle, and Kill ends
 * it for good, because m_killed makes later Activate calls return.
 */
#include "game/enemies/ConcreteMixerBoss.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/camera/LookDirection.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ConcreteMixerBoss>("ConcreteMixerBoss", [](auto& t) {
    t.Field("m_animation", &ConcreteMixerBoss::m_animation);
    t.Field("m_mixingClip", &ConcreteMixerBoss::m_mixingClip);
    t.Field("m_shootingClip", &ConcreteMixerBoss::m_shootingClip);
    t.Field("m_deathClip", &ConcreteMixerBoss::m_deathClip);
    t.Field("m_streamParticleSystem", &ConcreteMixerBoss::m_streamParticleSystem);
    t.Field("m_raycastTransform", &ConcreteMixerBoss::m_raycastTransform);
    t.Field("m_LayerMask", &ConcreteMixerBoss::m_LayerMask);
    t.Field("m_causeOfDeath", &ConcreteMixerBoss::m_causeOfDeath);
    t.Operation("Activate", &ConcreteMixerBoss::Activate);
    t.Operation("Kill", &ConcreteMixerBoss::Kill);
});

// Used twice: by the content check below and again by Activate, so a mixer with an empty mask
// never starts its cycle.
std::optional<level_setup::Problem> SetupProblem(const ConcreteMixerBoss& m) {
    if (m.m_LayerMask == 0)
        return level_setup::Problem{"ConcreteMixerBoss.m_LayerMask",
                                    "ConcreteMixerBoss needs a non-empty m_LayerMask (its stream hits nothing)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<ConcreteMixerBoss>(&SetupProblem);
}  // namespace

StreamSweep ConcreteMixerBoss::Stream() const {
    return StreamSweep{kStreamRadius, kStreamReach, static_cast<unsigned>(m_LayerMask), false};
}

const quill::Transform* ConcreteMixerBoss::Nozzle() const {
    const quill::GameObject* nozzle = m_raycastTransform.Get();
    return nozzle ? &nozzle->GetTransform() : nullptr;
}

// Does nothing for an empty clip or without an Animation, which is what makes the clips optional.
void ConcreteMixerBoss::PlayClip(const quill::ClipRef& clip) {
    if (quill::Animation* animation = m_animation.Get(); animation && !clip.Empty()) animation->Play(clip.Name());
}

void ConcreteMixerBoss::Activate() {
    // One cycle at a time, and none once killed.
    if (m_killed || m_mixing.IsRunning()) return;
    if (!level_setup::Accept(SetupProblem(*this), GetGameObject())) return;
    m_isActivated = true;
    m_mixing.Restart(*this, Mixing());
}

// One pass takes 5 + 0.3 + 3 + 1 + 1 = 10.3 s. m_isActivated is read only at the top of the loop,
// so clearing it alone would let the current pass finish; Kill therefore stops the routine as
// well.
quill::Routine ConcreteMixerBoss::Mixing() {
    while (m_isActivated) {
        m_followPlayer = true;
        // Ends the shooting clip of the previous pass even when m_mixingClip is empty and PlayClip
        // starts nothing.
        if (quill::Animation* animation = m_animation.Get()) animation->Stop();
        PlayClip(m_mixingClip);
        co_await quill::Seconds{5.0};
        PlayClip(m_shootingClip);
        if (quill::ParticleSystem* stream = m_streamParticleSystem.Get()) stream->Play();
        co_await quill::Seconds{0.3};
        // Must be set before ShootingRaycast starts, since that routine ends at once if it finds
        // m_canShoot false.
        m_canShoot = true;
        m_isDeadly = true;
        m_shooting.Restart(*this, ShootingRaycast());
        co_await quill::Seconds{3.0};
        if (quill::Animation* animation = m_animation.Get()) animation->Stop();
        if (quill::ParticleSystem* stream = m_streamParticleSystem.Get()) stream->Stop();
        // From here the stream no longer kills, but the tests go on for another second, so
        // particles still in the air keep being cut at obstacles.
        m_isDeadly = false;
        co_await quill::Seconds{1.0};
        m_canShoot = false;
        co_await quill::Seconds{1.0};
    }
}

quill::Routine ConcreteMixerBoss::ShootingRaycast() {
    while (m_canShoot) {
        TestStream();
        co_await quill::Seconds{kTestInterval};
    }
}

void ConcreteMixerBoss::TestStream() {
    const quill::Transform* nozzle = Nozzle();
    if (!nozzle) return;
    const std::optional<quill::RaycastHit> hit = Stream().Sweep(*nozzle);
    // A trigger as the reported hit ends the test: nobody dies and the stream keeps its length.
    if (!hit || !hit->collider || hit->collider->IsTrigger()) return;
    if (hit->collider->GetGameObject().CompareTag("Player") && m_isDeadly && GameManager::IsPlaying())
        if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->Die(m_causeOfDeath);
    // Reached for the character as well as for solid obstacles, and also when the hit was not
    // deadly.
    if (quill::ParticleSystem* stream = m_streamParticleSystem.Get()) StreamSweep::CutAt(*stream, *nozzle, *hit);
}

void ConcreteMixerBoss::OnUpdate() {
    if (!m_followPlayer) return;
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    if (!player) return;
    quill::Transform& self = GetTransform();
    quill::Vec3 to = player->GetTransform().Position() - self.Position();
    // Dropping the height keeps the mixer from tilting towards a character above or below it.
    to.y = 0.0f;
    // A character straight above the pivot gives no direction: keep facing as before.
    const quill::Quat target = glm::dot(to, to) <= 1e-12f ? self.Rotation() : quill::LookRotation(to, self.Up());
    // The clamp stops long frames from overshooting the target: a 0.01 s frame covers 0.8 of the
    // remaining turn, a 0.02 s frame gives 1.6, cut to 1, and faces the character at once.
    const float t = std::min(1.0f, static_cast<float>(quill::Time::DeltaTime()) * kTurnRate);
    self.SetRotation(quill::Slerp(self.Rotation(), target, t));
}

void ConcreteMixerBoss::Kill() {
    m_killed = true;
    StopAllRoutines();
    m_mixing.Clear();
    m_shooting.Clear();
    if (quill::ParticleSystem* stream = m_streamParticleSystem.Get()) stream->Stop();
    // The stopped routines can no longer lower these flags themselves, so they are reset here,
    // wherever in the cycle the kill came.
    m_isActivated = false;
    m_followPlayer = false;
    m_canShoot = false;
    // The stream is gone with its routines: nothing it shows can kill any more.
    m_isDeadly = false;
    if (quill::Animation* animation = m_animation.Get()) animation->Stop();
    PlayClip(m_deathClip);
}

}  // namespace game
