// The car boss: a boss body that chases the character in a car and is hurt only by the nails spilled from the
// arena's buckets; its death plays the effects, drops the car, reports the defeat and lowers the hanging goal.
// Expects an EnemyFollower and a NavMeshAgent on its own object, the Car on a child of it, and the goal's pieces.
#pragma once

#include <optional>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/level/LevelSetup.h"

namespace game {

class Car;
class EnemyFollower;
class TriggerEventSimple;
class VariateAnimationSpeed;

class PuzzleBoss004Manager : public quill::Component {
public:
    quill::Ref<Car> m_bossCar;
    quill::Ref<quill::Animation> m_bossAnimator;
    quill::ClipRef m_bossDeathClip;
    quill::Ref<quill::Animation> m_goalAnimator;
    quill::ClipRef m_goalLowerClip;
    quill::Ref<VariateAnimationSpeed> m_goalAnimVariator;
    quill::Ref<quill::GameObject> m_rope;
    quill::Ref<quill::Animation> m_shakeAnimator;
    quill::Ref<quill::ParticleSystem> m_getHitParticle;
    AudioClipData m_getHitAudio;
    quill::Ref<quill::ParticleSystem> m_deathParticle;
    AudioClipData m_deathAudio;
    AudioClipData m_normalMusic;
    quill::Ref<TriggerEventSimple> m_endTrigger;

    // Runtime: the nails spilled so far (the follower's only obstacles), the follower and agent of this object,
    // and the agent's speed this frame.
    std::vector<quill::Ref<quill::Collider>> m_obstacles;
    quill::Ref<EnemyFollower> m_enemyFollower;
    quill::Ref<quill::NavMeshAgent> m_agent;
    float m_speed = 0.0f;

    // Appends a spilled nail and makes the list so far the follower's obstacles (designer-set ones are dropped).
    void AddObstacle(quill::Collider* nail);
    // A hit that leaves hit points: the hit sound and sparks.
    void OnGetHit();
    // The boss is beaten: effects, death clip, the car gone, music, the end sequence and the defeat report.
    // Once the fight is finished it does nothing more (the developer key may press it again).
    void OnDeath();
    void ReportMissionProgress();

    bool Finished() const { return m_finished; }

    // What the content lacks, first problem first (the content check reports all, the run logs the first).
    static std::vector<level_setup::Problem> Problems(const PuzzleBoss004Manager& manager);

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine EndSequence();
    // Whether deactivating the car's object would deactivate this one too (it must sit on a child).
    bool CarCarriesManager() const;

    bool m_finished = false;
    quill::Connection m_hitConnection, m_deathConnection;
};

}  // namespace game
