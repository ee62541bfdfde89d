// A ground enemy on the navigation mesh: it chases the character (or another target) while near, goes home when
// the target is far, may speed up when left behind, is stunned by hits from listed obstacles and dies when its hit
// points are gone. Expects a NavMeshAgent and a trigger collider on its object, and the level's GameManager and
// PlayerCharacter; clips, sounds, hit point data and the death callbacks are optional.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetRef.h"
#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactReceiver.h"
#include "game/audio/AudioClipData.h"
#include "game/enemies/HitpointData.h"

namespace game {

class EnemyFollower : public quill::Component, public quill::ContactReceiver {
public:
    quill::Event<> OnGetHit;  // a hit that does not kill
    quill::Event<> OnDeath;

    bool m_initializeOnStart = true;
    quill::Ref<quill::GameObject> m_chaseTarget;  // instead of the character
    bool m_useRevive = true;
    float m_speed = 1.0f;
    bool m_useDistanceChasing = true;
    float m_chaseDistance = 5.0f;
    bool m_useSpeedUp = false;
    float m_speedUpDistance = 10.0f;
    float m_speedMultiplier = 2.0f;
    quill::Ref<HitpointData> m_hitpointData;  // without it the first hit kills
    float m_delayOnHit = 2.0f;
    bool m_destroyObstaclesOnCollect = false;
    std::vector<quill::Ref<quill::Collider>> m_obstacles;
    std::vector<quill::Ref<quill::GameObject>> m_disableObjectsOnDeath;
    AudioClipData m_idleAudio;
    AudioClipData m_followerAudio;
    quill::Ref<quill::Animation> m_animParent;
    quill::ClipRef m_clipIdle, m_clipFollow, m_clipGetHit, m_clipDie;
    quill::CallbackList m_customEventOnDeath;  // invoked 1 s after death
    float m_pathUpdateInterval = 0.3f;
    float m_maxDistanceToPlayerToSaveRevivePoint = 15.0f;
    float m_moveCheckInterval = 0.1f;

    void InitializeChase();
    // One hit; ignored once dead.
    void GetHit();
    // Chases `target` every frame whatever its distance, until ResetTargetToOrigin.
    void SetTargetExternally(quill::Ref<quill::GameObject> target);
    // Stops following the external target and sends the enemy home; that target stays the one measured.
    void ResetTargetToOrigin();
    void SetActive(bool active) { m_active = active; }
    void SetNewSpeedValues(float speed);
    void SetSpeed(float speed);
    float GetSpeed() const;

    bool IsMoving() const { return m_isMoving; }
    bool IsChasing() const { return m_isChasing; }
    bool IsDead() const { return m_isDead; }
    bool IsActive() const { return m_active; }
    quill::Vec3 Destination() const { return m_destination; }
    quill::Vec3 RevivePosition() const { return m_revivePosition; }
    quill::Vec3 Home() const { return m_origPosition; }
    quill::GameObject* MoveTarget() const { return m_moveTarget.Get(); }

    // Puts the enemy back at its revive pose (with m_useRevive); hit points and chase state stay.
    void OnRevive();
    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine UpdatePath();
    quill::Routine ExternalTarget(quill::Ref<quill::GameObject> target);
    quill::Routine GetHitSequence();
    quill::Routine DieSequence();
    void CrossFadeAnimation(const quill::ClipRef& clip);
    HitpointData* Hitpoints() const;
    float StageSpeedOr(float fallback) const;

    quill::Ref<quill::GameObject> m_moveTarget;
    quill::Ref<quill::NavMeshAgent> m_agent;
    quill::Ref<quill::AudioSource> m_idleAudioSource, m_followerAudioSource;
    quill::Vec3 m_origPosition{0.0f};
    quill::Vec3 m_destination{0.0f};
    quill::Vec3 m_revivePosition{0.0f};
    quill::Quat m_reviveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_origSpeed = 1.0f;
    float m_moveCheckTimer = 0.0f;
    bool m_active = false;
    bool m_isMoving = false;
    bool m_isChasing = false;
    bool m_isDead = false;
    bool m_started = false;
    bool m_hitpointsUsable = false;
    quill::RoutineSlot m_pathRoutine;
    quill::RoutineSlot m_externalTargetRoutine;
    quill::RoutineSlot m_hitRoutine;
    quill::Connection m_reviveConnection;
};

}  // namespace game
