// The hammer boss fight: the boss body chases the character; a weight the character knocks gets a push along world
// +X, falls into a drop trigger and swings a hammer; a boss inside the impact zone at the impact is hit, pulled
// back to its start and made faster, and the last hit beats it and lets the hanging goal down. Expects the rig's
// references (hammer, weight and its two proxies, boss body, start node, goal); a missing one is logged once and
// the step that needs it is skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/audio/AudioClipData.h"
#include "game/enemies/EnemyBossController.h"
#include "game/enemies/EnemyFollower.h"
#include "game/level/GenericAnimationProxy.h"
#include "game/level/LevelSetup.h"
#include "game/level/OnCollisionProxy.h"
#include "game/level/TriggerEvent.h"
#include "game/level/VariateAnimationSpeed.h"

namespace game {

class PuzzleBoss001Manager : public quill::Component {
public:
    static constexpr float kWeightPush = 70.0f;  // impulse along world +X, whichever side the weight is hit from
    static constexpr float kSwingSeconds = 3.0f;  // each half of a swing: the strike, then the recharge
    static constexpr float kResetDelay = 1.0f;
    static constexpr float kPullSeconds = 1.0f;
    static constexpr float kGoalCrossFade = 0.5f;
    static constexpr float kGoalFreeDelay = 2.0f;

    quill::Ref<quill::Animation> m_hammerAnimator;
    quill::ClipRef m_hammerHitClip, m_hammerRechargeClip;
    quill::Ref<TriggerEvent> m_hammerTrigger;
    quill::Ref<GenericAnimationProxy> m_hammerAnimProxy;  // its first action marks the impact
    quill::Ref<quill::GameObject> m_hitAreaCenter;
    float m_hitAreaRadius = 0.0f;
    quill::Ref<quill::LineRenderer> m_ropeRenderer;
    quill::Ref<quill::GameObject> m_ropeStartNode, m_ropeEndNode;
    quill::Ref<OnCollisionProxy> m_weightDropTrigger;  // its trigger notification swings the hammer
    quill::Ref<OnCollisionProxy> m_weightCollision;    // its collision notification: the character hit the weight
    quill::Ref<quill::Rigidbody> m_weightRigidbody;
    quill::Ref<quill::Animation> m_weightAnimator;     // lifts the weight back
    float m_speedIncreaseOnHit = 0.1f;
    quill::Ref<quill::GameObject> m_startPos;
    quill::Ref<EnemyFollower> m_bossAI;
    quill::Ref<EnemyBossController> m_bossController;
    quill::Ref<GenericAnimationProxy> m_startAnimProxy;  // its first action starts the chase
    std::vector<quill::Ref<quill::GameObject>> m_showObjectsOnStartChase, m_hideObjectsOnStartChase;
    quill::Ref<quill::Collider> m_bossDeathCollider;
    quill::Ref<quill::Animation> m_goalAnimator;
    quill::Ref<VariateAnimationSpeed> m_goalAnimVariator;
    quill::ClipRef m_goalLowerDown;
    quill::Ref<quill::GameObject> m_goalGameObject;
    // The goal's rope (visuals only), hidden when the goal is freed; may be left unset.
    quill::Ref<quill::GameObject> m_rope;
    AudioClipData m_musicAfterWin;
    std::vector<quill::Ref<quill::Collider>> m_collidersToEnableAfterWin;
    int m_hitsNeeded = 3;

    void StartChase();
    void SetRopePoints();
    void OnPlayerHitWeight(const quill::Collision& collision);
    // Swings the hammer; ignored while a swing runs and once the fight is won.
    void StartHammerSequence(quill::Collider& entering);
    // At the hammer's impact: a boss body within m_hitAreaRadius (inclusive) of the centre is hit.
    void CheckBossDeath();
    // Starts a reset (pull-back, or the finish when it was the last hit needed); nothing once the fight is won.
    void StartBossReset();
    void FinishLevel();
    void ReportMissionProgress();
    // The developer shortcut: activates the boss body's object and runs a reset, as a hit would.
    void DeveloperHit();

    bool IsFinished() const { return m_finished; }
    bool IsSwinging() const { return m_hammer.IsRunning(); }
    bool BossHit() const { return m_bossHit; }
    float PrevSpeed() const { return m_prevSpeed; }

    // What is missing from the rig, as (field, message) pairs; shared by the content check and the first frame.
    std::vector<level_setup::Problem> Problems() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine HammerSequence();
    quill::Routine BossReset();
    quill::Routine FinishSequence();
    void StartFinish();
    void SetBossSpeed(float speed);
    void BossWalk();
    void PlayHammer(const quill::ClipRef& clip);

    bool m_bossHit = false;
    float m_prevSpeed = 0.0f;
    bool m_finished = false;
    quill::RoutineSlot m_hammer;
    quill::Connection m_dropConnection, m_weightConnection, m_startConnection, m_impactConnection;
};

}  // namespace game
