/*
 * Offers parameterless methods, registered as operations, that each carry out one effect set up in
 * the fields: switching objects, particles, sounds, a camera shake, mission progress, events, or
 * attaching the character to a chosen parent. ParentPlayerTo starts a routine that glides the
 * character over several frames, and it shares m_moveRoutine with UnparentPlayer so that either
 * call ends a glide in progress. While enabled, the object can also listen for a revive and put
 * its object lists back.
 */
#include "game/core/AnimationEventProxy.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/SceneLists.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<AnimationEventProxy>("AnimationEventProxy", [](auto& t) {
    t.Field("m_rewindOnRevive", &AnimationEventProxy::m_rewindOnRevive);
    t.Field("m_hideObjects", &AnimationEventProxy::m_hideObjects);
    t.Field("m_showObjects", &AnimationEventProxy::m_showObjects);
    t.Field("m_playParticles", &AnimationEventProxy::m_playParticles);
    t.Field("m_stopParticles", &AnimationEventProxy::m_stopParticles);
    t.Field("m_playFirstAudioClips", &AnimationEventProxy::m_playFirstAudioClips);
    t.Field("m_playSecondAudioClips", &AnimationEventProxy::m_playSecondAudioClips);
    t.Field("m_playAudioClipsWorld1", &AnimationEventProxy::m_playAudioClipsWorld1);
    t.Field("m_playAudioClipsWorld2", &AnimationEventProxy::m_playAudioClipsWorld2);
    t.Field("m_cameraShake", &AnimationEventProxy::m_cameraShake);
    t.Field("m_playerParent", &AnimationEventProxy::m_playerParent);
    t.Field("m_customEvents", &AnimationEventProxy::m_customEvents);
    t.Field("m_missionType", &AnimationEventProxy::m_missionType);
    t.Field("m_missionSubType", &AnimationEventProxy::m_missionSubType);
    t.Field("m_missionCount", &AnimationEventProxy::m_missionCount);
    t.Operation("ReportMissionProgress", &AnimationEventProxy::ReportMissionProgress);
    t.Operation("HideObjects", &AnimationEventProxy::HideObjects);
    t.Operation("ShowObjects", &AnimationEventProxy::ShowObjects);
    t.Operation("PlayParticles", &AnimationEventProxy::PlayParticles);
    t.Operation("StopParticles", &AnimationEventProxy::StopParticles);
    t.Operation("PlayFirstAudioClips", &AnimationEventProxy::PlayFirstAudioClips);
    t.Operation("PlaySecondAudioClips", &AnimationEventProxy::PlaySecondAudioClips);
    t.Operation("PlayWorldAudio1", &AnimationEventProxy::PlayWorldAudio1);
    t.Operation("PlayWorldAudio2", &AnimationEventProxy::PlayWorldAudio2);
    t.Operation("PlayExternalEvent", &AnimationEventProxy::PlayExternalEvent);
    t.Operation("ParentPlayerTo", &AnimationEventProxy::ParentPlayerTo);
    t.Operation("PlayCustomEvents", &AnimationEventProxy::PlayCustomEvents);
    t.Operation("UnparentPlayer", &AnimationEventProxy::UnparentPlayer);
    t.Operation("ShakeCamera", &AnimationEventProxy::ShakeCamera);
});

void PlayFlat(const AudioClipDataList& clips) {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(clips);
}

// Null when the level has no walking character, which both parenting paths must check.
quill::Transform* PlayerTransform() {
    PlayerCharacter* player = PlayerCharacter::Get();
    return player ? &player->GetGameObject().GetTransform() : nullptr;
}
}  // namespace

void AnimationEventProxy::OnEnable() {
    // The flag decides at enable time whether to subscribe; switching it on later has no effect
    // until the next enable, while switching it off is caught by the test in OnRevive.
    if (m_rewindOnRevive) m_reviveConnection = GameManager::OnRevive.Subscribe(this, &AnimationEventProxy::OnRevive);
}

void AnimationEventProxy::OnDisable() { m_reviveConnection.Disconnect(); }

void AnimationEventProxy::OnRevive() {
    if (!m_rewindOnRevive) return;
    // The reverse of HideObjects and ShowObjects. An object in both lists ends up inactive,
    // because the second call wins.
    quill::SetActive(m_hideObjects, true);
    quill::SetActive(m_showObjects, false);
}

void AnimationEventProxy::ReportMissionProgress() {
    if (MissionManager* missions = MissionManager::Get())
        missions->ReportProgress(MissionDefinition(m_missionType, m_missionSubType, m_missionCount, 1.0f), 1);
}

void AnimationEventProxy::HideObjects() { quill::SetActive(m_hideObjects, false); }
void AnimationEventProxy::ShowObjects() { quill::SetActive(m_showObjects, true); }

void AnimationEventProxy::PlayParticles() { PlayAll(m_playParticles); }
void AnimationEventProxy::StopParticles() { StopAll(m_stopParticles); }

void AnimationEventProxy::PlayFirstAudioClips() { PlayFlat(m_playFirstAudioClips); }
void AnimationEventProxy::PlaySecondAudioClips() { PlayFlat(m_playSecondAudioClips); }

void AnimationEventProxy::PlayWorldAudio1() {
    // Unlike PlayFlat, this passes the proxy's own object along with the clips.
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_playAudioClipsWorld1, &GetGameObject());
}

void AnimationEventProxy::PlayWorldAudio2() {
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(m_playAudioClipsWorld2, &GetGameObject());
}

void AnimationEventProxy::PlayExternalEvent() {
    if (OnEventPlayed.HasSubscribers()) OnEventPlayed.Raise();
}

void AnimationEventProxy::PlayCustomEvents() { m_customEvents.Invoke(); }

void AnimationEventProxy::ShakeCamera() {
    if (CameraManager* camera = CameraManager::Get()) camera->Shake(m_cameraShake);
}

void AnimationEventProxy::ParentPlayerTo() {
    // An older glide is stopped first; otherwise two routines would move the character in the same
    // frame, perhaps toward different parents.
    StopRoutine(m_moveRoutine);
    m_moveRoutine = StartRoutine(MovePlayerToParent());
}

quill::Routine AnimationEventProxy::MovePlayerToParent() {
    quill::Transform* player = PlayerTransform();
    quill::GameObject* parentObject = m_playerParent.Get();
    if (!player || !parentObject) co_return;
    quill::Transform& parent = parentObject->GetTransform();
    player->SetParent(&parent, true);
    quill::Ref<quill::GameObject> playerObject(&player->GetGameObject());
    // The player pointer and the parent reference are kept across frames, so the two refs tell
    // whether the objects still exist before either is used. The copy also keeps this glide on its
    // parent if m_playerParent changes.
    const quill::Ref<quill::GameObject> parentRef = m_playerParent;
    // The glide ends without placing the character once something else has detached it (a death, a simple
    // trigger re-parenting it to the ground, UnparentPlayer) or moved it to another parent.
    auto stillAttached = [&] { return playerObject && parentRef && player->Parent() == &parent; };
    for (float t = 0.0f; t < 1.0f; t += static_cast<float>(quill::Time::DeltaTime()) / kParentMoveTime) {
        if (!stillAttached()) co_return;
        // Each step mixes from the current position, not the starting one, so the pull grows: with
        // a resting parent and t at 0, 0.25, 0.5 and 0.75, the remaining distance falls to 1,
        // 0.75, 0.375 and about 0.09 of the original.
        player->SetPosition(glm::mix(player->Position(), parent.Position(), t));
        player->SetRotation(glm::slerp(player->Rotation(), parent.Rotation(), t));
        co_await quill::NextFrame{};
    }
    if (!stillAttached()) co_return;
    // t never reaches 1 inside the loop, so the last gap is closed here, and the scale relative to
    // the parent becomes 1.
    player->SetLocalPose(quill::Vec3(0.0f), quill::Quat(1.0f, 0.0f, 0.0f, 0.0f), quill::Vec3(1.0f));
}

void AnimationEventProxy::UnparentPlayer() {
    StopRoutine(m_moveRoutine);
    quill::Transform* player = PlayerTransform();
    if (!player) return;
    player->SetParent(nullptr, true);
    // With no parent the local scale is the world scale, so the character returns to size 1
    // whatever scale the parent had.
    player->SetLocalScale(quill::Vec3(1.0f));
}

}  // namespace game
