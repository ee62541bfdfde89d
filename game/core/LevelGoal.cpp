/*
 * Ends the level once the goal is reached. The proxy's event calls Trigger, which frees and blasts
 * the physics pieces and starts a wait; FinishLevel then plays the celebration, reports the
 * mission and completes the level. The sound and particle methods lie outside this path and are
 * registered as operations, so that each can be called at its own moment. References that are
 * unset or gone are skipped, so a goal with few effects still finishes.
 */
#include "game/core/LevelGoal.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/core/AnimationEventProxy.h"
#include "game/core/GameManager.h"
#include "game/level/SceneLists.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LevelGoal>("LevelGoal", [](auto& t) {
    t.Field("m_physicObjects", &LevelGoal::m_physicObjects);
    t.Field("m_animProxy", &LevelGoal::m_animProxy);
    t.Field("m_goalSequenceAnimation", &LevelGoal::m_goalSequenceAnimation);
    t.Field("m_goalWhohooClip", &LevelGoal::m_goalWhohooClip);
    t.Field("m_goalPlayerChargeClip", &LevelGoal::m_goalPlayerChargeClip);
    t.Field("m_goalBreakClip", &LevelGoal::m_goalBreakClip);
    t.Field("m_goalFireworks01Clip", &LevelGoal::m_goalFireworks01Clip);
    t.Field("m_goalFireworks02Clip", &LevelGoal::m_goalFireworks02Clip);
    t.Field("m_goalFireworks03Clip", &LevelGoal::m_goalFireworks03Clip);
    t.Field("m_DustParticle01", &LevelGoal::m_DustParticle01);
    t.Field("m_goalFireworksParticle01", &LevelGoal::m_goalFireworksParticle01);
    t.Field("m_goalFireworksParticle02", &LevelGoal::m_goalFireworksParticle02);
    t.Field("m_goalFireworksParticle03", &LevelGoal::m_goalFireworksParticle03);
    t.Field("m_goalWinAnimation", &LevelGoal::m_goalWinAnimation);
    t.Field("m_heartParticles", &LevelGoal::m_heartParticles);
    t.Field("m_friends", &LevelGoal::m_friends);
    t.Operation("Trigger", &LevelGoal::Trigger);
    t.Operation("FinishLevel", &LevelGoal::FinishLevel);
    t.Operation("PlaySoundWohoo", &LevelGoal::PlaySoundWohoo);
    t.Operation("PlaySoundPlayerCharge", &LevelGoal::PlaySoundPlayerCharge);
    t.Operation("PlaySoundBreakCage", &LevelGoal::PlaySoundBreakCage);
    t.Operation("PlayDustParticle", &LevelGoal::PlayDustParticle);
    t.Operation("PlayFireworks01", &LevelGoal::PlayFireworks01);
    t.Operation("PlayFireworks02", &LevelGoal::PlayFireworks02);
    t.Operation("PlayFireworks03", &LevelGoal::PlayFireworks03);
});

void Play(const quill::Ref<quill::ParticleSystem>& particles) {
    if (quill::ParticleSystem* p = particles.Get()) p->Play();
}
}  // namespace

void LevelGoal::OnEnable() {
    // Without a proxy the goal still works through the registered Trigger operation.
    if (AnimationEventProxy* proxy = m_animProxy.Get())
        m_proxyConnection = proxy->OnEventPlayed.Subscribe(this, &LevelGoal::Trigger);
}

void LevelGoal::OnDisable() { m_proxyConnection.Disconnect(); }

void LevelGoal::OnFirstFrame() {
    // Kinematic bodies do not react to forces, so the pieces hold their pose until Trigger
    // releases them.
    for (const auto& b : m_physicObjects)
        if (quill::Rigidbody* body = b.Get()) body->SetKinematic(true);
    // An empty list must leave here, as there would be no valid index to draw below.
    if (m_friends.empty()) return;
    quill::SetActive(m_friends, false);
    // All friends are hidden first, then one is shown. The upper bound has to be exclusive: three
    // friends allow 0, 1 and 2.
    const int chosen = quill::Random::Range(0, static_cast<int>(m_friends.size()));
    quill::SetActive(m_friends[static_cast<size_t>(chosen)], true);
}

void LevelGoal::Trigger() {
    // The goal fires once: the flag is not cleared in this class, so repeated events cannot blast
    // again or start a second wait. FinishLevel does not consult it when called directly.
    if (m_activated) return;
    m_activated = true;
    quill::Trace::Emit("goal_triggered");

    const quill::Transform& self = GetTransform();
    const quill::Vec3 forward = self.Forward();
    const float length = glm::length(forward);
    // Forward is brought to length 1 so that the offset is exactly kExplosionDistance: (0, 0, 2)
    // becomes (0, 0, 1) before scaling. A zero vector is left as it is, which avoids dividing by
    // zero and puts the centre at the goal itself.
    const quill::Vec3 centre = self.Position() + (length > 0.0f ? forward / length : forward) * kExplosionDistance;
    for (const auto& b : m_physicObjects) {
        quill::Rigidbody* body = b.Get();
        if (!body) continue;
        // Must come before the force, which a kinematic body would ignore.
        body->SetKinematic(false);
        body->AddExplosionForce(kExplosionForce, centre, kExplosionRadius);
    }
    StartRoutine(FinishAfterDelay());
}

quill::Routine LevelGoal::FinishAfterDelay() {
    // The wait follows scaled time, so a faster time scale shortens it.
    co_await quill::Seconds{kFinishDelay};
    FinishLevel();
}

void LevelGoal::FinishLevel() {
    if (quill::Animation* win = m_goalWinAnimation.Get()) win->Play();
    quill::SetActive(m_heartParticles, true);
    // Reported before OnLevelCompleted, which may save the stars, so that this progress is in by
    // then.
    if (MissionManager* missions = MissionManager::Instance.Get())
        missions->ReportProgress(MissionDefinition(MissionType::FinishLevel, MissionSubType::None, 0, 1.0f), 1);
    // The completion does not look at the state: a death during the wait still ends in a completed level.
    if (GameManager* gm = GameManager::Get()) gm->OnLevelCompleted();
}

// Plays at the goal's position, unlike PlaySoundWohoo, which passes no position.
void LevelGoal::PlayHere(const AudioClipData& clip) const {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clip, GetTransform().Position());
}

void LevelGoal::PlaySoundWohoo() {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_goalWhohooClip);
}

void LevelGoal::PlaySoundPlayerCharge() { PlayHere(m_goalPlayerChargeClip); }

// Starts the dust as well, so an animation calling this needs no separate PlayDustParticle event.
void LevelGoal::PlaySoundBreakCage() {
    PlayHere(m_goalBreakClip);
    Play(m_DustParticle01);
}

void LevelGoal::PlayDustParticle() { Play(m_DustParticle01); }

// Sound and particles start in one call and so stay together; the other two fireworks work the
// same way with their own clip and particles.
void LevelGoal::PlayFireworks01() {
    PlayHere(m_goalFireworks01Clip);
    Play(m_goalFireworksParticle01);
}

void LevelGoal::PlayFireworks02() {
    PlayHere(m_goalFireworks02Clip);
    Play(m_goalFireworksParticle02);
}

void LevelGoal::PlayFireworks03() {
    PlayHere(m_goalFireworks03Clip);
    Play(m_goalFireworksParticle03);
}

}  // namespace game
