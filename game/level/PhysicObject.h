// A loose prop the character knocks over (a can, a cup, a bottle, a ball): hide/show lists and sounds on its
// collisions, a push away from the character on its touch, and one unit of progress for its Physics mission,
// counted only when a star was placed over it. Optionally rewound to its start pose by a revive. Expects a
// Rigidbody and colliders on its object.
#pragma once

#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioClipDataList.h"
#include "game/level/MissionStar.h"
#include "game/progress/MissionType.h"

namespace game {

class PhysicObject : public quill::Component, public quill::ContactReceiver, public MissionStarHolder {
public:
    // Seconds after the first frame before collisions count (the level's props settle meanwhile).
    static constexpr double kStartDelay = 0.2;
    // A collision with another body counts the prop when their relative speed is above this.
    static constexpr float kCountingSpeed = 3.0f;

    bool m_rewindOnRevive = false;
    std::vector<quill::Ref<quill::GameObject>> m_objectsToHideOnCollision;
    std::vector<quill::Ref<quill::GameObject>> m_objectsToShowOnCollision;
    float m_impactMultiplier = 1.0f;
    AudioClipDataList m_collisionAudio;
    float m_minDelayBetweenAudioClips = 0.5f;  // collisions are ignored this long after a sound
    MissionSubType m_missionObjectType = MissionSubType::None;
    std::vector<quill::Ref<quill::GameObject>> m_unparentTransformsOnCollision;
    quill::CallbackList m_customEventsOnCollision;

    // Runtime.
    quill::Ref<quill::Rigidbody> m_rb;
    bool m_canAct = false;
    quill::Vec3 m_startPos{0.0f};
    quill::Quat m_startRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_activated = false;  // counted (or would have been, had it a star)

    void Initialize();
    void ReportMissionProgress();
    // Applies the hide and show lists.
    void TriggerCollision();
    // The reaction to the character's touch.
    void Collide(const quill::Collision& collision);
    void PlayRandomAudioClip(const quill::Collision& collision, bool ignoreVelocity);
    void PlayAudioClip(float speed);
    // Pushes the prop away from the character (no push when they coincide).
    void AddImpulse();
    void StartCustomEvents();
    void OnRevive();

    void OnCollisionEnter(const quill::Collision& collision) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    quill::Routine Setup();
    quill::Routine SoundDelay();

    quill::RoutineSlot m_soundDelay;
    quill::Connection m_reviveConnection;
};

}  // namespace game
