// Operations an animation's keyframe events call on the object beside the animation: hide and show objects, play
// and stop particles, play sounds, shake the camera, report a mission, carry the character along with a moving
// part, invoke a callback list, and relay an external event (the level goal's finish) to code that subscribes.
// Expects its designer lists to be set; absent entries are skipped.
#pragma once

#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/audio/AudioClipDataList.h"
#include "game/camera/CameraShakeValues.h"
#include "game/progress/MissionType.h"

namespace game {

class AnimationEventProxy : public quill::Component {
public:
    // Seconds the character takes to glide onto the parent it is attached to.
    static constexpr float kParentMoveTime = 0.7f;

    // Raised by PlayExternalEvent.
    quill::Event<> OnEventPlayed;

    bool m_rewindOnRevive = false;
    std::vector<quill::Ref<quill::GameObject>> m_hideObjects;
    std::vector<quill::Ref<quill::GameObject>> m_showObjects;
    std::vector<quill::Ref<quill::ParticleSystem>> m_playParticles;
    std::vector<quill::Ref<quill::ParticleSystem>> m_stopParticles;
    AudioClipDataList m_playFirstAudioClips;
    AudioClipDataList m_playSecondAudioClips;
    AudioClipData m_playAudioClipsWorld1;
    AudioClipData m_playAudioClipsWorld2;
    CameraShakeValues m_cameraShake;
    quill::Ref<quill::GameObject> m_playerParent;  // what the character can be attached to
    quill::CallbackList m_customEvents;
    MissionType m_missionType = MissionType::FinishLevel;
    MissionSubType m_missionSubType = MissionSubType::None;
    int m_missionCount = 0;

    // One unit of progress for (m_missionType, m_missionSubType).
    void ReportMissionProgress();
    // Shows the hidden objects and hides the shown ones again (only with m_rewindOnRevive).
    void OnRevive();
    void HideObjects();
    void ShowObjects();
    void PlayParticles();
    void StopParticles();
    void PlayFirstAudioClips();   // flat
    void PlaySecondAudioClips();  // flat
    void PlayWorldAudio1();       // at the proxy, following it
    void PlayWorldAudio2();
    void PlayExternalEvent();
    // Attaches the character to m_playerParent and glides it onto the parent's pose (a new call restarts the
    // glide).
    void ParentPlayerTo();
    void PlayCustomEvents();
    // Detaches the character and stops a running glide.
    void UnparentPlayer();
    void ShakeCamera();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Routine MovePlayerToParent();

    quill::Connection m_reviveConnection;
    quill::RoutineHandle m_moveRoutine;
};

}  // namespace game
