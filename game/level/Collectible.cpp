/*
 * Turns the character's touch into a pickup: OnTriggerEnter passes Player-tagged objects to
 * Collect, which plays the effects, deactivates the object, applies what the type gives and
 * reports mission progress. Initialize places the star with the same mission type and subtype that
 * the report uses later, so both refer to the same mission. The m_activated flag guards the report
 * alone.
 */
#include "game/level/Collectible.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/level/DestroyObjectAfterParticleFinish.h"
#include "game/progress/ResourceManager.h"

namespace game {
namespace {
const bool kTypeEnum = quill::RegisterEnum<Collectible::Type>({
    {"SugarCube", Collectible::Type::SugarCube},
    {"Snail", Collectible::Type::Snail},
});

const bool kRegistered = quill::TypeRegistry::Register<Collectible>("Collectible", [](auto& t) {
    t.Field("m_type", &Collectible::m_type);
    t.Field("m_collectParticle", &Collectible::m_collectParticle);
    t.Field("m_collectAudioClips", &Collectible::m_collectAudioClips);
    t.Field("m_missionObjectType", &Collectible::m_missionObjectType);
    MissionStarHolder::DescribeStarFields(t);
    t.Field("m_activated", &Collectible::m_activated);
    t.Operation("Initialize", &Collectible::Initialize);
    t.Operation("Collect", &Collectible::Collect);
    t.Operation("ReportMissionProgress", &Collectible::ReportMissionProgress);
});
}  // namespace

void Collectible::OnFirstFrame() { Initialize(); }

void Collectible::Initialize() { InitializeStar(MissionType::Collect, m_missionObjectType, GetTransform()); }

void Collectible::OnTriggerEnter(quill::Collider& other) {
    if (other.GetGameObject().CompareTag("Player")) Collect();
}

void Collectible::Collect() {
    // The effect has to leave this object's hierarchy before the deactivation below, which would
    // otherwise take a child effect down with it.
    if (quill::ParticleSystem* effect = m_collectParticle.Get()) DestroyObjectAfterParticleFinish::PlayDetached(*effect);
    // An empty result from the clip list means no sound; the pickup goes on regardless.
    if (AudioManager* audio = AudioManager::Instance.Get())
        if (std::optional<AudioClipData> clip = m_collectAudioClips.GetRandomClipSet()) audio->PlaySFX(*clip);
    GetGameObject().SetActive(false);

    switch (m_type) {
        // A RotationSpeed of 10 makes this pass 5. Without a character the snail has no effect of
        // its own, but it still counts for the mission.
        case Type::Snail:
            // The walker sets its turning speed afresh on its next walking frame, so this lasts one frame.
            if (PlayerCharacter* player = PlayerCharacter::Instance.Get())
                player->SetRotationSpeed(player->RotationSpeed * 0.5f);
            break;
        case Type::SugarCube:
            // The wallet is credited before the hook is called, so the UI is told of a cube that
            // has already been added.
            ResourceManager::AddSC(1);
            CollectSCHook.Call();
            break;
    }

    // If Collect runs again, through its registered operation or after a reactivation, the type's
    // effect is applied again but no second report is made.
    if (!m_activated) {
        ReportMissionProgress();
        m_activated = true;
    }
}

void Collectible::ReportMissionProgress() { ReportMissionObjectProgress(MissionType::Collect, m_missionObjectType); }

}  // namespace game
