/*
 * Turns the player's touch into a single pickup that runs as a routine over several frames. The
 * trigger callback and the registered Collect operation share one entry, where m_activated lets
 * the first call through. The routine waits for the animation, then does the effect, sound,
 * deactivation and mission report in one go.
 */
#include "game/level/FindableObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/level/DestroyObjectAfterParticleFinish.h"
#include "game/level/MissionStar.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<FindableObject>("FindableObject", [](auto& t) {
    t.Field("m_collectAnimation", &FindableObject::m_collectAnimation);
    t.Field("m_collectParticle", &FindableObject::m_collectParticle);
    t.Field("m_collectAudio", &FindableObject::m_collectAudio);
    t.Field("m_missionObjectType", &FindableObject::m_missionObjectType);
    t.Field("m_activated", &FindableObject::m_activated);
    t.Operation("Collect", &FindableObject::Collect);
    t.Operation("ReportMissionProgress", &FindableObject::ReportMissionProgress);
});
}  // namespace

void FindableObject::OnTriggerEnter(quill::Collider& other) {
    if (other.GetGameObject().CompareTag("Player")) Collect();
}

void FindableObject::Collect() {
    if (m_activated) return;
    // Set before the routine starts, so a second touch during the animation can't start another
    // sequence.
    m_activated = true;
    StartRoutine(FindSequence());
}

quill::Routine FindableObject::FindSequence() {
    // The reference is resolved again each frame, so a missing or destroyed animation ends the
    // wait just as a stopped one does.
    while (const quill::Animation* animation = m_collectAnimation.Get()) {
        if (!animation->IsPlaying()) break;
        co_await quill::NextFrame{};
    }
    // The effect has to leave this object before the deactivation below, which would otherwise
    // take a child particle system down with it.
    if (quill::ParticleSystem* effect = m_collectParticle.Get()) DestroyObjectAfterParticleFinish::PlayDetached(*effect);
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_collectAudio.IsValid())
        audio->PlaySFX(m_collectAudio);
    GetGameObject().SetActive(false);
    ReportMissionProgress();
}

void FindableObject::ReportMissionProgress() { ReportMissionObjectProgress(MissionType::Find, m_missionObjectType); }

}  // namespace game
