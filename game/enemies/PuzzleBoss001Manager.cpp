/*
 * Runs the fight as three routines that share m_bossHit, m_prevSpeed, m_hitsNeeded and m_finished.
 * The drop trigger starts HammerSequence, which stops the boss and plays the strike. The impact
 * action calls CheckBossDeath, and a hit starts BossReset beside the swing still in progress. The
 * swing then reads m_bossHit to learn whether to set the boss walking again or leave that to the
 * reset. On the last hit BossReset hands over to FinishSequence, and m_finished turns later swings
 * and hits away.
 */
#include "game/enemies/PuzzleBoss001Manager.h"

#include <algorithm>
#include <utility>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/enemies/HangingGoal.h"
#include "game/level/LevelSetup.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionManager.h"

namespace game {
namespace {
using M = PuzzleBoss001Manager;
constexpr const char* kType = "PuzzleBoss001Manager";

const bool kRegistered = quill::TypeRegistry::Register<M>("PuzzleBoss001Manager", [](auto& t) {
    t.Field("m_hammerAnimator", &M::m_hammerAnimator);
    t.Field("m_hammerHitClip", &M::m_hammerHitClip);
    t.Field("m_hammerRechargeClip", &M::m_hammerRechargeClip);
    t.Field("m_hammerTrigger", &M::m_hammerTrigger);
    t.Field("m_hammerAnimProxy", &M::m_hammerAnimProxy);
    t.Field("m_hitAreaCenter", &M::m_hitAreaCenter);
    t.Field("m_hitAreaRadius", &M::m_hitAreaRadius);
    t.Field("m_ropeRenderer", &M::m_ropeRenderer);
    t.Field("m_ropeStartNode", &M::m_ropeStartNode);
    t.Field("m_ropeEndNode", &M::m_ropeEndNode);
    t.Field("m_weightDropTrigger", &M::m_weightDropTrigger);
    t.Field("m_weightCollision", &M::m_weightCollision);
    t.Field("m_weightRigidbody", &M::m_weightRigidbody);
    t.Field("m_weightAnimator", &M::m_weightAnimator);
    t.Field("m_speedIncreaseOnHit", &M::m_speedIncreaseOnHit);
    t.Field("m_startPos", &M::m_startPos);
    t.Field("m_bossAI", &M::m_bossAI);
    t.Field("m_bossController", &M::m_bossController);
    t.Field("m_startAnimProxy", &M::m_startAnimProxy);
    t.Field("m_showObjectsOnStartChase", &M::m_showObjectsOnStartChase);
    t.Field("m_hideObjectsOnStartChase", &M::m_hideObjectsOnStartChase);
    t.Field("m_bossDeathCollider", &M::m_bossDeathCollider);
    t.Field("m_goalAnimator", &M::m_goalAnimator);
    t.Field("m_goalAnimVariator", &M::m_goalAnimVariator);
    t.Field("m_goalLowerDown", &M::m_goalLowerDown);
    t.Field("m_goalGameObject", &M::m_goalGameObject);
    t.Field("m_rope", &M::m_rope);
    t.Field("m_musicAfterWin", &M::m_musicAfterWin);
    t.Field("m_collidersToEnableAfterWin", &M::m_collidersToEnableAfterWin);
    t.Field("m_hitsNeeded", &M::m_hitsNeeded);
    t.Operation("StartChase", &M::StartChase);
    t.Operation("CheckBossDeath", &M::CheckBossDeath);
    t.Operation("FinishLevel", &M::FinishLevel);
    t.Operation("ReportMissionProgress", &M::ReportMissionProgress);
});

const bool kChecked = level_setup::CheckContentAll<M>([](const M& m) { return m.Problems(); });
}  // namespace

// Collects all the gaps instead of stopping at the first, so one pass names everything to fill in.
// The goal's speed variator, its rope, the music and the object lists are not demanded, because
// the fight runs without them.
std::vector<level_setup::Problem> PuzzleBoss001Manager::Problems() const {
    level_setup::Requirements out(kType);
    out.Need(m_hammerAnimator.Get(), "m_hammerAnimator", "the hammer's Animation");
    out.Need(!m_hammerHitClip.Empty(), "m_hammerHitClip", "the hammer's strike clip");
    out.Need(!m_hammerRechargeClip.Empty(), "m_hammerRechargeClip", "the hammer's recharge clip");
    out.Need(m_hammerTrigger.Get(), "m_hammerTrigger", "the TriggerEvent fired at each swing");
    out.Need(m_hammerAnimProxy.Get(), "m_hammerAnimProxy", "the GenericAnimationProxy that marks the impact");
    out.Need(m_hitAreaCenter.Get(), "m_hitAreaCenter", "the centre of the hammer's impact zone");
    out.Need(m_hitAreaRadius > 0.0f, "m_hitAreaRadius", "an impact zone radius above 0");
    out.Need(m_weightDropTrigger.Get(), "m_weightDropTrigger", "the weight's drop trigger OnCollisionProxy");
    out.Need(m_weightCollision.Get(), "m_weightCollision", "the weight's collision OnCollisionProxy");
    out.Need(m_weightRigidbody.Get(), "m_weightRigidbody", "the weight's Rigidbody");
    out.Need(m_weightAnimator.Get(), "m_weightAnimator", "the Animation that lifts the weight back");
    out.Need(m_startPos.Get(), "m_startPos", "the node the boss is pulled back to");
    out.Need(m_bossAI.Get(), "m_bossAI", "the boss body's EnemyFollower");
    out.Need(m_bossController.Get(), "m_bossController", "the boss body's EnemyBossController");
    out.Need(m_startAnimProxy.Get(), "m_startAnimProxy", "the GenericAnimationProxy that starts the chase");
    out.Need(m_bossDeathCollider.Get(), "m_bossDeathCollider", "the boss body's deadly collider");
    out.Need(m_goalAnimator.Get(), "m_goalAnimator", "the goal's Animation");
    out.Need(!m_goalLowerDown.Empty(), "m_goalLowerDown", "the goal's lowering clip");
    out.Need(m_goalGameObject.Get(), "m_goalGameObject", "the goal object to detach");
    // The drawn rope is optional, but a renderer needs both nodes. If both are missing, only
    // m_ropeStartNode is named.
    if (m_ropeRenderer.Get() && (!m_ropeStartNode.Get() || !m_ropeEndNode.Get()))
        out.Add(m_ropeStartNode.Get() ? "m_ropeEndNode" : "m_ropeStartNode",
                std::string(kType) + " draws its rope between two nodes; one is missing");
    hanging_goal::CheckNotUnderRope(m_goalGameObject.Get(), m_rope.Get(), std::string(kType) + ".m_goalGameObject",
                                    out.Collector());
    return out.Take();
}

// Connections last from enable to disable, so a disabled manager does not react to the weight, the
// impact or the chase signal. A source that is missing is passed over and only its own step stays
// silent.
void PuzzleBoss001Manager::OnEnable() {
    if (OnCollisionProxy* drop = m_weightDropTrigger.Get())
        m_dropConnection = drop->OnTrigger.Subscribe(this, &M::StartHammerSequence);
    if (OnCollisionProxy* weight = m_weightCollision.Get())
        m_weightConnection = weight->OnCollision.Subscribe(this, &M::OnPlayerHitWeight);
    if (GenericAnimationProxy* start = m_startAnimProxy.Get())
        m_startConnection = start->OnAction01.Subscribe(this, &M::StartChase);
    if (GenericAnimationProxy* impact = m_hammerAnimProxy.Get())
        m_impactConnection = impact->OnAction01.Subscribe(this, &M::CheckBossDeath);
}

void PuzzleBoss001Manager::OnDisable() {
    m_dropConnection.Disconnect();
    m_weightConnection.Disconnect();
    m_startConnection.Disconnect();
    m_impactConnection.Disconnect();
}

void PuzzleBoss001Manager::OnFirstFrame() {
    // These start disabled so that FinishSequence can switch them on as a result of the win.
    for (const auto& ref : m_collidersToEnableAfterWin)
        if (quill::Collider* c = ref.Get()) c->SetEnabled(false);
    // Before any swing has stopped the boss, a reset restores the body's own speed.
    if (const EnemyFollower* boss = m_bossAI.Get()) m_prevSpeed = boss->m_speed;
    level_setup::AcceptAll(Problems(), GetGameObject(),
                           "the hammer boss is incomplete, its steps that need them are skipped");
}

void PuzzleBoss001Manager::OnUpdate() {
    SetRopePoints();
    // Developer shortcut, present in every build.
    static const quill::KeyCode kHitKey = quill::KeyCode::Of("Z");
    if (quill::Input::KeyWentDown(kHitKey)) DeveloperHit();
}

void PuzzleBoss001Manager::SetRopePoints() {
    quill::LineRenderer* rope = m_ropeRenderer.Get();
    const quill::GameObject* from = m_ropeStartNode.Get();
    const quill::GameObject* to = m_ropeEndNode.Get();
    if (!rope || !from || !to) return;
    // Makes sure there are two ends to place. A line with more points keeps them, and only the
    // outer two follow the nodes: with 5 positions, indices 0 and 4 move while 1 to 3 stay.
    if (rope->PositionCount() < 2) rope->SetPositionCount(2);
    rope->SetPosition(0, from->GetTransform().Position());
    rope->SetPosition(rope->PositionCount() - 1, to->GetTransform().Position());
}

void PuzzleBoss001Manager::StartChase() {
    quill::SetActive(m_showObjectsOnStartChase, true);
    quill::SetActive(m_hideObjectsOnStartChase, false);
    BossWalk();
}

// The collision's details are not looked at, so each one the proxy reports gives the same push.
void PuzzleBoss001Manager::OnPlayerHitWeight(const quill::Collision&) {
    if (quill::Rigidbody* weight = m_weightRigidbody.Get())
        weight->AddForce({kWeightPush, 0.0f, 0.0f}, quill::ForceMode::Impulse);
}

void PuzzleBoss001Manager::StartHammerSequence(quill::Collider&) {
    // A second drop while the hammer swings would take the stopped speed as the one to restore.
    if (m_finished || m_hammer.IsRunning()) return;
    m_hammer.Restart(*this, HammerSequence());
}

// Lasts two halves of kSwingSeconds: the strike from 0 to 3 seconds and the recharge from 3 to 6.
// The slot counts as running throughout, which is what keeps further drops out.
quill::Routine PuzzleBoss001Manager::HammerSequence() {
    // Has to be read before the boss is stopped on the next line. Read afterwards it would be 0,
    // and a missed swing would leave the boss standing.
    if (const EnemyFollower* boss = m_bossAI.Get()) m_prevSpeed = boss->GetSpeed();
    SetBossSpeed(0.0f);
    if (EnemyBossController* controller = m_bossController.Get()) controller->Shake();
    PlayHammer(m_hammerHitClip);
    if (TriggerEvent* trigger = m_hammerTrigger.Get()) trigger->Trigger();
    // The impact action is expected during this wait, because m_bossHit is read soon after it.
    co_await quill::Seconds{kSwingSeconds};
    // Ends the winning swing without a recharge. With an impact at 1.5 seconds, the reset sets
    // m_hitsNeeded to 0 at about 2.5, and this check at 3 finds it.
    if (m_hitsNeeded <= 0) co_return;
    quill::Rigidbody* weight = m_weightRigidbody.Get();
    // Kinematic while the animation lifts it, so that gravity and contacts do not work against the
    // lift. Physics gets the weight back after the recharge.
    if (weight) weight->SetKinematic(true);
    if (quill::Animation* lift = m_weightAnimator.Get()) lift->Play();
    PlayHammer(m_hammerRechargeClip);
    // After a hit BossReset restarts the boss itself. Doing it here as well could set it walking
    // during the pull-back, or replace its raised speed with the old one.
    if (!m_bossHit) {  // the swing missed
        BossWalk();
        SetBossSpeed(m_prevSpeed);
    }
    co_await quill::Seconds{kSwingSeconds};
    // The reference is resolved again because the weight may have gone during the wait, which
    // would leave the earlier pointer dangling.
    if ((weight = m_weightRigidbody.Get())) weight->SetKinematic(false);
    // Cleared last, so that the next swing starts out as a miss until an impact says otherwise.
    m_bossHit = false;
}

void PuzzleBoss001Manager::CheckBossDeath() {
    if (m_finished) return;
    const EnemyBossController* controller = m_bossController.Get();
    const quill::GameObject* centre = m_hitAreaCenter.Get();
    if (!controller || !centre) return;
    // Measured in all three axes from the controller's object, so height counts too. With a radius
    // of 2, a boss exactly 2 away is hit and one at 2.1 is missed.
    const float distance =
        glm::length(controller->GetTransform().Position() - centre->GetTransform().Position());
    const bool hit = distance <= m_hitAreaRadius;
    quill::Trace::Emit("hammer_impact", {{"object", GetGameObject().Path()}, {"hit", hit}});
    if (!hit) return;
    m_bossController.Get()->Squish();
    StartBossReset();
    if (EnemyFollower* boss = m_bossAI.Get()) boss->GetHit();
}

void PuzzleBoss001Manager::StartBossReset() {
    if (m_finished) return;
    // Not a slot: a hit during a reset starts a second one beside it.
    StartRoutine(BossReset());
}

// Takes one hit off the fight after a short delay. Starting from 3, the first two hits pull the
// boss back and leave 2 and then 1; the third finds a value below 2 and goes straight to the
// finish.
quill::Routine PuzzleBoss001Manager::BossReset() {
    // Set ahead of the delay, so that the swing can already see the hit when its strike ends.
    m_bossHit = true;
    co_await quill::Seconds{kResetDelay};
    // Another reset may have won the fight during the wait, so m_finished is tested again after
    // each one.
    if (m_finished) co_return;
    if (m_hitsNeeded < 2) {
        m_hitsNeeded = 0;
        StartFinish();
        co_return;
    }
    const quill::GameObject* start = m_startPos.Get();
    EnemyFollower* boss = m_bossAI.Get();
    // Without a start node or a boss body only the pull is skipped; the hit still counts.
    if (start && boss) {
        for (float t = 0.0f; t <= 1.0f; t += static_cast<float>(quill::Time::DeltaTime()) / kPullSeconds) {
            quill::Transform& body = boss->GetTransform();
            // The blend starts from the body's current position, not from where the pull began, so
            // the steps compound and the boss arrives early. With t rising by 0.1 a frame, 90% of
            // the distance is left after t = 0.1, 72% after 0.2 and about 50% after 0.3.
            body.SetPosition(glm::mix(body.Position(), start->GetTransform().Position(), t));
            co_await quill::NextFrame{};
            // Either object can disappear between frames, so both references are resolved again.
            // If one is gone the reset ends here, before the hit is counted.
            if (m_finished || !(boss = m_bossAI.Get()) || !(start = m_startPos.Get())) co_return;
        }
    }
    --m_hitsNeeded;
    BossWalk();
    // The next swing reads the boss's speed again, so the gains add up: with the default increase,
    // 3.0 becomes 3.1 and then 3.2.
    SetBossSpeed(m_prevSpeed + m_speedIncreaseOnHit);
}

void PuzzleBoss001Manager::StartFinish() {
    // The fight ends once: later swings, resets and the developer key do nothing.
    if (m_finished) return;
    // Set before the routine starts, so that a second call cannot start another finish.
    m_finished = true;
    StartRoutine(FinishSequence());
}

quill::Routine PuzzleBoss001Manager::FinishSequence() {
    hanging_goal::Lower(m_goalAnimator.Get(), m_goalAnimVariator.Get(), m_goalLowerDown, kGoalCrossFade,
                        GetGameObject());
    for (const auto& ref : m_collidersToEnableAfterWin)
        if (quill::Collider* c = ref.Get()) c->SetEnabled(true);
    // From the win on, touching the boss's body must no longer kill the character.
    if (quill::Collider* deadly = m_bossDeathCollider.Get()) deadly->SetEnabled(false);
    if (m_musicAfterWin.IsValid())
        if (AudioManager* audio = AudioManager::Get()) audio->PlayMusic(m_musicAfterWin);
    ReportMissionProgress();
    // The goal stays attached while its lowering clip plays for this delay. Only then is the rope
    // hidden and the goal detached.
    co_await quill::Seconds{kGoalFreeDelay};
    hanging_goal::HideRope(m_rope.Get());
    hanging_goal::Detach(m_goalGameObject.Get());
}

// The fight's own routines do not call this, so beating the boss does not by itself complete the
// level. It is registered as an operation for the content to call.
void PuzzleBoss001Manager::FinishLevel() {
    if (GameManager* manager = GameManager::Get()) manager->OnLevelCompleted();
}

// The finish sequence calls this once per fight. As a registered operation it can also be called
// from content, and each such call reports again.
void PuzzleBoss001Manager::ReportMissionProgress() {
    if (MissionManager* manager = MissionManager::Get())
        manager->ReportProgress(MissionDefinition(MissionType::Defeat, MissionSubType::Defeat_Boss, 0, 1.0f), 1);
}

// Skips the distance test and the boss's Squish and GetHit reactions, so it counts wherever the
// boss stands. With no swing in between, m_prevSpeed does not change, and repeated resets give the
// same raised speed instead of adding up.
void PuzzleBoss001Manager::DeveloperHit() {
    if (m_finished) return;
    if (EnemyFollower* boss = m_bossAI.Get()) boss->GetGameObject().SetActive(true);
    StartBossReset();
}

void PuzzleBoss001Manager::SetBossSpeed(float speed) {
    if (EnemyFollower* boss = m_bossAI.Get()) boss->SetSpeed(speed);
}

void PuzzleBoss001Manager::BossWalk() {
    if (EnemyBossController* controller = m_bossController.Get()) controller->Walk();
}

// Without an Animation or with an empty clip nothing plays, but the swing keeps its timing.
void PuzzleBoss001Manager::PlayHammer(const quill::ClipRef& clip) {
    if (quill::Animation* hammer = m_hammerAnimator.Get(); hammer && !clip.Empty()) hammer->Play(clip.Name());
}

}  // namespace game
