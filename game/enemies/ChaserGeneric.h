// A scripted pursuer that rolls along a spline path behind the character, catching up when far behind, halting at
// the level end, and crashing (physics takes over) at the end of its path, which counts as its defeat. It can also
// be fed items until it explodes. Expects a SplineFollower on its object, a rigid body (kinematic on the path), a
// deadly collider and a crash TriggerEvent; sounds, particles and clips are optional.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/SplineFollower.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/level/TriggerEvent.h"
#include "game/progress/MissionType.h"

namespace game {

class ChaserGeneric : public quill::Component {
public:
    static constexpr float kCatchUpSpeed = 10.0f;
    static constexpr float kCatchUpDistance = 16.0f;

    quill::Ref<quill::SplineFollower> splineFollower;
    float followSpeed = 0.0f;
    AudioClipData chaserFollowAudio;
    AudioClipData chaserCrashAudio;
    quill::Ref<quill::AudioSource> chaserAudioSource;
    quill::Ref<quill::Rigidbody> chaserRigid;
    quill::Ref<TriggerEvent> crashTriggerEvent;
    int collectableItemMaxAmount = 0;
    int collectableItemAmount = 0;  // runtime
    bool stayAliveAtEnd = false;
    quill::Ref<quill::Collider> chaserDeathCollider;
    std::vector<quill::Ref<quill::ParticleSystem>> explosionParticles;
    AudioClipData explosionAudioClip;
    std::vector<quill::Ref<quill::GameObject>> ObjectsTohideOnExplosion;
    MissionSubType m_missionDefeatType = MissionSubType::None;
    quill::ClipRef defaultFollowAnim, stopMovementAnim;
    quill::Ref<quill::Animation> chaserAnimation;

    void InitializeFollow();
    // Leaves the path for good and falls to physics; reports the defeat.
    void Die();
    void CollectItem();
    void Explode();
    void StopMovement();
    void ContinueMovement();
    void OnEndReached();
    // Back to the start of the path (while it still follows one).
    void OnRevive();

    // Whether the pursuer has left its path (crashed).
    bool Crashed() const { return m_crashed; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    quill::SplineFollower* Follower() const;
    void PlayOn(const AudioClipData& clip, bool loop);

    bool m_crashed = false;
    quill::Connection m_endConnection;
    quill::Connection m_reviveConnection;
};

}  // namespace game
