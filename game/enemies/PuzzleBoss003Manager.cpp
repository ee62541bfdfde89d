/*
 * Drives the roaming boss with two routines, MovementSequence and FinishSequence, and the
 * m_finished flag that closes the public calls once the fight is over. Initialize checks the setup
 * and starts the movement loop, which polls the EnemyFollower and steers it by moving one dummy
 * object that the follower is given as its target. GetHit only passes the hit on; the loop notices
 * the effect when IsChasing turns false. Nothing in the class calls Finish, so an outside caller
 * must, and the movement loop keeps running after it.
 */
#include "game/enemies/PuzzleBoss003Manager.h"

#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/UserInput.h"
#include "game/core/GameManager.h"
#include "game/enemies/HangingGoal.h"
#include "game/level/LevelSetup.h"
#include "game/level/MissionStar.h"

namespace game {
namespace {
// The initialiser runs for its side effect; kRegistered itself is not read here. Fields and
// operations are looked up by these strings, so renaming a member must leave its string alone
// while data still uses it.
const bool kRegistered = quill::TypeRegistry::Register<PuzzleBoss003Manager>("PuzzleBoss003Manager", [](auto& t) {
    t.Field("m_positionChangeInterval", &PuzzleBoss003Manager::m_positionChangeInterval);
    t.Field("m_bossPositions", &PuzzleBoss003Manager::m_bossPositions);
    t.Field("m_currentPositionIndex", &PuzzleBoss003Manager::m_currentPositionIndex);
    t.Field("m_bossAI", &PuzzleBoss003Manager::m_bossAI);
    t.Field("m_bossDeathTrigger", &PuzzleBoss003Manager::m_bossDeathTrigger);
    t.Field("m_projectileSpawner", &PuzzleBoss003Manager::m_projectileSpawner);
    t.Field("m_goalAnimator", &PuzzleBoss003Manager::m_goalAnimator);
    t.Field("m_goalAnimVariator", &PuzzleBoss003Manager::m_goalAnimVariator);
    t.Field("m_goalLowerDown", &PuzzleBoss003Manager::m_goalLowerDown);
    t.Field("m_goalGameObject", &PuzzleBoss003Manager::m_goalGameObject);
    t.Field("m_rope", &PuzzleBoss003Manager::m_rope);
    t.Field("m_musicAfterWin", &PuzzleBoss003Manager::m_musicAfterWin);
    t.Operation("Initialize", &PuzzleBoss003Manager::Initialize);
    t.Operation("GetHit", &PuzzleBoss003Manager::GetHit);
    t.Operation("Finish", &PuzzleBoss003Manager::Finish);
    t.Operation("ReportMissionProgress", &PuzzleBoss003Manager::ReportMissionProgress);
    t.Operation("SetBossTargetPerIndex", &PuzzleBoss003Manager::SetBossTargetPerIndex);
});

constexpr const char* kType = "PuzzleBoss003Manager";

std::string Field(const char* name) { return std::string(kType) + "." + name; }

// What the boss needs to roam: its body, two stations, its deadly trigger and its launcher.
std::optional<level_setup::Problem> RoamProblem(const PuzzleBoss003Manager& m) {
    using P = level_setup::Problem;
    const std::string self = kType;
    if (!m.m_bossAI.Get()) return P{Field("m_bossAI"), self + " needs the boss's EnemyFollower"};
    if (m.m_bossPositions.size() < 2)
        return P{Field("m_bossPositions"),
                 self + " needs 2 stations, has " + std::to_string(m.m_bossPositions.size())};
    // The size check above guarantees that entries 0 and 1 exist. Later entries may be empty,
    // since the roaming does not use them.
    for (size_t i = 0; i < 2; ++i)
        if (!m.m_bossPositions[i].Get())
            return P{Field("m_bossPositions"), "station " + std::to_string(i) + " of " + self + " is empty"};
    if (!m.m_bossDeathTrigger.Get())
        return P{Field("m_bossDeathTrigger"), self + " needs the boss's deadly trigger object"};
    if (!m.m_projectileSpawner.Get())
        return P{Field("m_projectileSpawner"), self + " needs a ProjectileSpawner to throw with"};
    return std::nullopt;
}

// The roaming part yields at most its first problem, while each goal piece is reported by itself.
// The goal pieces are not part of RoamProblem, so a boss without them still roams.
const bool kChecked = quill::ContentLibrary::AddComponentCheck<PuzzleBoss003Manager>(
    [](const PuzzleBoss003Manager& m, const quill::ContentLibrary::ObjectReport& report) {
        const std::string self = kType;
        if (std::optional<level_setup::Problem> p = RoamProblem(m)) report(p->field, p->message);
        if (!m.m_goalAnimator.Get()) report(Field("m_goalAnimator"), self + " needs the goal's Animation to lower it");
        if (m.m_goalLowerDown.Empty()) report(Field("m_goalLowerDown"), self + " needs the goal's lowering clip");
        if (!m.m_goalGameObject.Get()) report(Field("m_goalGameObject"), self + " needs the goal object to free");
        if (!m.m_rope.Get()) report(Field("m_rope"), self + " needs the goal's rope object");
        hanging_goal::CheckNotUnderRope(m.m_goalGameObject.Get(), m.m_rope.Get(), Field("m_goalGameObject"), report);
    });
}  // namespace

quill::Vec3 PuzzleBoss003Manager::ProjectileForce(quill::Vec3 d) {
    // The unit direction times the distance is d itself: no division, so a character on the spawn node gets none.
    return 0.94f * quill::Vec3(d.x, -1.88f * d.y, d.z);
}

quill::Vec3 PuzzleBoss003Manager::CalculateProjectileForce() const {
    const ProjectileSpawner* spawner = m_projectileSpawner.Get();
    const quill::GameObject* node = spawner ? spawner->m_projectileSpawnNode.Get() : nullptr;
    const PlayerCharacter* player = PlayerCharacter::Instance.Get();
    // Throw still shoots when this returns zero, so a missing character or spawn node means a
    // throw without force, not a skipped one.
    if (!node || !player) return quill::Vec3(0.0f);
    return ProjectileForce(player->GetTransform().Position() - node->GetTransform().Position());
}

bool PuzzleBoss003Manager::CanRoam() {
    const std::optional<level_setup::Problem> problem = RoamProblem(*this);
    // The setup is checked again on each call, so a later Initialize can succeed once the problem
    // is gone; the flag only keeps the log to one entry.
    if (problem && !m_setupReported) {
        m_setupReported = true;
        level_setup::Accept(problem, GetGameObject());
    }
    return !problem;
}

quill::GameObject& PuzzleBoss003Manager::Dummy() {
    // The follower is given this one object for every station, so a change of station only moves
    // it. If the object no longer exists the reference reads as empty and a new one is made at
    // station 0.
    if (quill::GameObject* dummy = m_positionDummy.Get()) return *dummy;
    quill::GameObject* dummy = quill::GameObject::Create("BossPositionDummy");
    const quill::GameObject* first = m_bossPositions.empty() ? nullptr : m_bossPositions[0].Get();
    dummy->GetTransform().SetPosition((first ? first->GetTransform() : GetTransform()).Position());
    m_positionDummy = dummy;
    return *dummy;
}

void PuzzleBoss003Manager::OnFirstFrame() { Dummy(); }

void PuzzleBoss003Manager::SetBossTargetPerIndex(int index) {
    // Any filled station is accepted here, even one above 1. m_currentPositionIndex is left as it
    // is, so the next change of station in the loop still counts from the old value.
    if (index < 0 || static_cast<size_t>(index) >= m_bossPositions.size() || !m_bossPositions[index].Get()) {
        quill::Log::Error(GetGameObject().Path() + ": SetBossTargetPerIndex: no station " + std::to_string(index) +
                          " (the boss has " + std::to_string(m_bossPositions.size()) + ")");
        return;
    }
    EnemyFollower* boss = m_bossAI.Get();
    if (!boss) return;  // reported by the setup check
    quill::GameObject& dummy = Dummy();
    dummy.GetTransform().SetPosition(m_bossPositions[index].Get()->GetTransform().Position());
    boss->SetTargetExternally(&dummy);
}

void PuzzleBoss003Manager::Initialize() {
    // CanRoam comes last because it may log: a call that is ignored anyway reports nothing.
    if (m_finished || m_movement.IsRunning() || !CanRoam()) return;
    m_movement.Restart(*this, MovementSequence());
}

void PuzzleBoss003Manager::Throw() {
    if (ProjectileSpawner* spawner = m_projectileSpawner.Get()) spawner->ShootWithForce(CalculateProjectileForce());
}

quill::Routine PuzzleBoss003Manager::MovementSequence() {
    co_await quill::Seconds{kStartDelay};
    // The index is used before it is advanced, so with the default of 1 the boss goes to station 1
    // first, then 0, then 1 again.
    SetBossTargetPerIndex(m_currentPositionIndex);
    m_timer = 0.0f;
    // Runs for the rest of the level: after the finish the dead body only keeps its deadly trigger off.
    while (true) {
        // Fetched anew on each pass, because the boss may be destroyed while the routine waits;
        // the routine then ends.
        EnemyFollower* boss = m_bossAI.Get();
        quill::GameObject* deadly = m_bossDeathTrigger.Get();
        if (!boss) co_return;
        if (!boss->IsChasing()) {
            // Stunned or dead: the body is harmless meanwhile.
            if (deadly) deadly->SetActive(false);
            co_await quill::NextFrame{};
            continue;
        }
        if (deadly) deadly->SetActive(true);
        // Walking, a stun or a state other than Ingame pauses the timer without resetting it. With
        // an interval of 10, standing 6 seconds, being stunned and standing 4 more brings the
        // change of station.
        if (m_timer < m_positionChangeInterval) {
            // Only standing still in play counts.
            if (!boss->IsMoving() && GameManager::CurrentState() == GameState::Ingame)
                m_timer += static_cast<float>(quill::Time::DeltaTime());
            co_await quill::NextFrame{};
            continue;
        }
        // Only stations 0 and 1 take part, however many are listed.
        m_currentPositionIndex = (m_currentPositionIndex + 1) % 2;
        SetBossTargetPerIndex(m_currentPositionIndex);
        Throw();
        m_timer = 0.0f;
        co_await quill::Seconds{kAfterThrow};
    }
}

void PuzzleBoss003Manager::GetHit() {
    if (m_finished) return;
    // The deadly trigger is not touched here: MovementSequence switches it off when it next finds
    // the boss not chasing.
    if (EnemyFollower* boss = m_bossAI.Get()) boss->GetHit();
}

void PuzzleBoss003Manager::Finish() {
    if (m_finished) return;
    // Set before the routine starts, so a second Finish, a GetHit or an Initialize in the same
    // frame is already turned away.
    m_finished = true;
    m_finish.Restart(*this, FinishSequence());
}

void PuzzleBoss003Manager::ReportMissionProgress() {
    ReportMissionObjectProgress(MissionType::Defeat, MissionSubType::Defeat_Boss);
}

quill::Routine PuzzleBoss003Manager::FinishSequence() {
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->StopForceMove();
    // Touch stays off until the last line of this routine, so an early co_return added in between
    // would have to switch it back on first.
    UserInput::SetTouchEnabled(false);
    hanging_goal::Lower(m_goalAnimator.Get(), m_goalAnimVariator.Get(), m_goalLowerDown, 0.0f, GetGameObject());
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayMusic(m_musicAfterWin);
    ReportMissionProgress();
    co_await quill::Seconds{kFinishHold};
    hanging_goal::HideRope(m_rope.Get());
    hanging_goal::Detach(m_goalGameObject.Get());
    UserInput::SetTouchEnabled(true);
}

}  // namespace game
