// The level's camera director: at level start it builds a rig around the one in-game camera (an anchor
// "CameraFollower" that follows the character, its "LocalStaticTarget" and the "CameraMoveParent" that
// carries the camera), plays the level introduction, runs cutscenes (switching the level state to InCutscene
// and back), applies the camera setup each cutscene names, glides the camera every frame and throttles shakes.
// Expects one IngameCamera in the scene, the walking character, the level data and its introduction sequence.
//
// Content: place the camera at the wanted follow pose (its height, pitch and horizontal distance to the
// character become the defaults), the manager anywhere, and an introduction with at least one event:
//
//   {"name": "Camera", "position": [0, 4, -6], "rotation": [25, 0, 0],
//    "components": [{"type": "Camera"}, {"type": "IngameCamera"}]},
//   {"name": "CameraManager", "components": [{"type": "CameraManager", "m_dontDestroyOnLoad": false}]},
//   {"name": "Intro", "components": [
//      {"type": "CameraEventSequence", "m_skippable": true, "m_letterbox": true,
//       "m_sequence": ["Intro/Overview", "Intro/Goal"], "m_endCameraSetup": "Intro/EndSetup"}],
//    "children": [
//      {"name": "Overview", "components": [{"type": "CameraEvent", "m_camera": "Intro/Overview/View",
//                                           "m_duration": 1.5, "m_speed": 30}],
//       "children": [{"name": "View", "position": [0, 12, -14], "rotation": [40, 0, 0],
//                     "components": [{"type": "Camera"}]}]},
//      {"name": "Goal", "components": [{"type": "CameraEventInitial", "m_duration": 1.0}]},
//      {"name": "EndSetup", "components": [{"type": "CameraSetup_Default"}]}]},
//   LevelData: "StartCameraEventSequence": "Intro", "StartCameraSpeed": 1
#pragma once


#include "engine/core/GameObject.h"
#include "engine/core/Hook.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraSetup.h"
#include "game/camera/CameraShakeValues.h"
#include "game/camera/PositionRotationPair.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class CameraEventSequence;
class CameraSetup_NewDefault;
class FollowTarget;
class IngameCamera;
class InterpolateRotations;
class LookAtPlayer;
class TargetRotator;

class CameraManager : public SingletonBehaviour<CameraManager> {
public:
    CameraManager() { m_dontDestroyOnLoad = false; }

    static constexpr float kShakeInterval = 2.0f;     // seconds between two accepted shakes
    static constexpr float kSkipAfter = 0.5f;         // a cutscene can be skipped this long after it started
    static constexpr float kSkipTimeScale = 5.0f;     // a skipped cutscene plays this much faster
    static constexpr float kFollowerSpeed = 3.25f;    // the anchor's follow speed
    static constexpr float kThirdPersonFollowerSpeed = 2.6f;
    static constexpr float kLookAtPlayerSpeed = 0.2f;

    // Where the level introduction comes from when bound (tests, tools); otherwise it is the level data's
    // StartCameraEventSequence.
    static inline quill::Hook<CameraEventSequence*()> StartSequenceSource;

    // The rig (set on the manager's first frame).
    quill::Ref<quill::Camera> Camera;
    quill::Ref<::game::IngameCamera> IngameCamera;
    quill::Ref<FollowTarget> CameraFollower;
    quill::Ref<quill::GameObject> LocalStaticTarget;
    quill::Ref<quill::GameObject> CameraMoveParent;
    quill::Ref<::game::LookAtPlayer> LookAtPlayer;
    quill::Ref<InterpolateRotations> RotationInterpolator;
    quill::Ref<::game::TargetRotator> TargetRotator;

    CameraType CurrentCameraType = CameraType::Default;
    float Speed = 30.0f;
    float m_defaultSpeed = 30.0f;

    // The level's opening sequence is running.
    bool LevelIntroduction = false;

    // Cutscene control.
    void StartCutscene(bool skippable, bool letterbox);
    void EndCutscene(CameraSetup* setup);
    // Marks the running cutscene skipped and plays the rest of it five times faster (once).
    void SkipCutscene();

    // Shakes the camera; dropped within two seconds of the last accepted shake (and in the level's first two).
    void Shake(const CameraShakeValues& values);
    void Shake(float power, float time) { Shake(CameraShakeValues(power, time)); }

    void SetCameraFollowerSpeed(float speed);
    void SetCameraSpeed(float speed) { Speed = speed; }
    // previous target = current target; target = data; the introduction leg starts over.
    void SetTargetData(const PositionRotationPair& data);
    // Switches the IngameCamera component (the camera itself keeps drawing).
    void SetCameraEnabled(bool enabled);

    // Read by tests and tools.
    const PositionRotationPair& TargetData() const { return m_targetData; }
    const PositionRotationPair& PreviousTargetData() const { return m_previousTargetData; }
    bool CutsceneSkipped() const { return m_cutsceneSkipped; }
    float DefaultDistance() const { return m_defaultDistance; }
    float DefaultPosY() const { return m_defaultPosY; }
    float DefaultRotX() const { return m_defaultRotX; }
    const quill::Quat& DefaultRotation() const { return m_defaultRot; }

    // Rig operations the camera setups apply themselves with (the rig exists when a setup is applied).
    // A new follow placement: the target swings around the character at the setup's distance, height and pitch.
    void InitializeNewDefault(CameraSetup_NewDefault& setup);
    void AttachMoveParent();
    void DetachMoveParent();

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    CameraEventSequence* StartSequence() const;
    bool InstantiateCameraObjects();
    void StartLevelIntroduction();
    void UpdateCamera();
    void InitializeSetup(CameraSetup& setup);

    PositionRotationPair m_targetData;
    PositionRotationPair m_previousTargetData;
    PositionRotationPair m_targetSmoothData;
    PositionRotationPair m_localStaticTargetData;
    bool m_cutsceneLetterbox = false;
    bool m_cutsceneSkippable = false;
    bool m_cutsceneSkipped = false;
    float m_cutsceneSkipTimer = 0.0f;
    float m_introTimer = 0.0f;
    quill::Quat m_defaultRot{1.0f, 0.0f, 0.0f, 0.0f};
    float m_defaultPosY = 0.0f;
    float m_defaultRotX = 0.0f;
    float m_defaultDistance = 0.0f;
    quill::Vec3 m_moveVelocity{0.0f};
    float m_shakeTimer = 0.0f;
    quill::Ref<CameraEventSequence> m_introduction;
    bool m_ready = false;
};

}  // namespace game
