#include "game/enemies/PuzzleBoss002Manager.h"

#include <algorithm>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraEventSequence.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/UserInput.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/HangingGoal.h"
#include "game/enemies/HitpointData.h"
#include "game/level/CarriableObject.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PuzzleBoss002Manager>("PuzzleBoss002Manager", [](auto& t) {
    t.Field("m_bossAI", &PuzzleBoss002Manager::m_bossAI);
    t.Field("m_origin", &PuzzleBoss002Manager::m_origin);
    t.Field("m_animParent", &PuzzleBoss002Manager::m_animParent);
    t.Field("m_bossDeathCollider", &PuzzleBoss002Manager::m_bossDeathCollider);
    t.Field("m_goalAnimator", &PuzzleBoss002Manager::m_goalAnimator);
    t.Field("m_goalAnimVariator", &PuzzleBoss002Manager::m_goalAnimVariator);
    t.Field("m_goalLowerDown", &PuzzleBoss002Manager::m_goalLowerDown);
    t.Field("m_goalGameObject", &PuzzleBoss002Manager::m_goalGameObject);
    t.Field("m_musicAfterWin", &PuzzleBoss002Manager::m_musicAfterWin);
    t.Field("m_endSequence", &PuzzleBoss002Manager::m_endSequence);
    t.Field("m_rope", &PuzzleBoss002Manager::m_rope);
    t.Field("m_trapIsActive", &PuzzleBoss002Manager::m_trapIsActive);
    t.Field("m_cheeseObjects", &PuzzleBoss002Manager::m_cheeseObjects);
    t.Operation("BossGetHit", &PuzzleBoss002Manager::BossGetHit);
    t.Operation("SetTrapActive", &PuzzleBoss002Manager::SetTrapActive);
    t.Operation("ReportMissionProgress", &PuzzleBoss002Manager::ReportMissionProgress);
});

const bool kChecked = quill::ContentLibrary::AddComponentCheck<PuzzleBoss002Manager>(
    [](const PuzzleBoss002Manager& m, const quill::ContentLibrary::ObjectReport& report) {
        for (const level_setup::Problem& p : m.Problems()) report(p.field, p.message);
        hanging_goal::CheckNotUnderRope(m.m_goalGameObject.Get(), m.m_rope.Get(),
                                        "PuzzleBoss002Manager.m_goalGameObject", report);
    });

// The boss has lost its last hit point (without hit point data: it has died).
bool OutOfHitpoints(const EnemyFollower& boss) {
    if (const HitpointData* hp = boss.m_hitpointData.Get(); hp && hp->MaxHitpoints() > 0)
        return hp->CurrentHitpoint() < 0;
    return boss.IsDead();
}
}  // namespace

std::vector<level_setup::Problem> PuzzleBoss002Manager::Problems() const {
    level_setup::Requirements out("PuzzleBoss002Manager");
    out.Need(m_bossAI.Get(), "m_bossAI", "the boss body's EnemyFollower");
    out.Need(m_origin.Get(), "m_origin", "the node the boss is walked home to");
    out.Need(m_animParent.Get(), "m_animParent", "the boss's visual child");
    out.Need(m_bossDeathCollider.Get(), "m_bossDeathCollider", "the boss's deadly collider");
    out.Need(m_goalAnimator.Get(), "m_goalAnimator", "the goal's Animation");
    out.Need(m_goalAnimVariator.Get(), "m_goalAnimVariator", "the goal's VariateAnimationSpeed");
    out.Need(!m_goalLowerDown.Empty(), "m_goalLowerDown", "the goal's lowering clip");
    out.Need(m_goalGameObject.Get(), "m_goalGameObject", "the goal object to detach");
    out.Need(m_endSequence.Get(), "m_endSequence", "the CameraEventSequence played at the win");
    out.Need(m_rope.Get(), "m_rope", "the rope object the goal hangs from");
    const bool baitComplete = !m_cheeseObjects.empty() &&
                              std::all_of(m_cheeseObjects.begin(), m_cheeseObjects.end(),
                                          [](const quill::Ref<CarriableObject>& c) { return c.Get() != nullptr; });
    out.Need(baitComplete, "m_cheeseObjects", "at least one bait CarriableObject, and no empty entry");
    // Each use of the trap takes one bait away, so a fight of N hit points needs N of them.
    if (const EnemyFollower* boss = m_bossAI.Get(); boss && baitComplete) {
        const HitpointData* hp = boss->m_hitpointData.Get();
        const size_t hits = hp && hp->MaxHitpoints() > 0 ? static_cast<size_t>(hp->MaxHitpoints()) : 1u;
        if (m_cheeseObjects.size() < hits)
            out.Add("m_cheeseObjects", "PuzzleBoss002Manager has " + std::to_string(m_cheeseObjects.size()) +
                                           " bait for a boss of " + std::to_string(hits) + " hit points");
    }
    return out.Take();
}

void PuzzleBoss002Manager::OnFirstFrame() {
    level_setup::AcceptAll(Problems(), GetGameObject(),
                           "the trap boss is incomplete, its steps that need them are skipped");
    if (const quill::GameObject* origin = m_origin.Get()) {
        m_origPosition = origin->GetTransform().Position();
        m_origRotation = origin->GetTransform().Rotation();
    } else if (const EnemyFollower* boss = m_bossAI.Get()) {
        m_origPosition = boss->GetTransform().Position();
        m_origRotation = boss->GetTransform().Rotation();
    }
}

void PuzzleBoss002Manager::OnUpdate() {
    // Bait already used (destroyed by its carry's end) reads as empty and is skipped.
    for (const quill::Ref<CarriableObject>& cheese : m_cheeseObjects)
        if (CarriableObject* c = cheese.Get()) c->SetPickable(!m_trapIsActive);
}

void PuzzleBoss002Manager::OnDisable() {
    // A finish cut short (the level unloaded, the rig switched off) must not leave the character without input.
    if (m_inputLocked) {
        m_inputLocked = false;
        UserInput::SetTouchEnabled(true);
    }
}

void PuzzleBoss002Manager::SetDeathColliderEnabled(bool enabled) {
    if (quill::Collider* deadly = m_bossDeathCollider.Get()) deadly->SetEnabled(enabled);
}

void PuzzleBoss002Manager::BossGetHit() {
    // The fight ends once: a trap sprung again after the win (bait carried in late, an event wired twice) finds
    // a dead boss whose hit points stay below 0, and must not play the finish a second time.
    if (m_finished) return;
    EnemyFollower* boss = m_bossAI.Get();
    if (!boss) {
        // Reported on the first frame; the trap is still cleared, so the bait is not locked for good.
        m_trapIsActive = false;
        return;
    }
    boss->GetHit();
    boss->ResetTargetToOrigin();
    m_trapIsActive = false;
    SetDeathColliderEnabled(false);
    if (OutOfHitpoints(*boss)) {
        m_finished = true;
        m_returnRoutine.Stop();
        StartRoutine(FinishSequence());
    } else {
        m_returnRoutine.Restart(*this, LerpBossToOrigin());
    }
}

quill::Routine PuzzleBoss002Manager::LerpBossToOrigin() {
    if (EnemyFollower* boss = m_bossAI.Get()) {
        boss->SetSpeed(0.0f);
        boss->ResetTargetToOrigin();
    }
    co_await quill::Seconds{kWaitBeforeReturn};
    const quill::Vec3 faceBack{0.0f, 180.0f, 0.0f};
    for (float t = 0.0f; t < 1.0f; t += static_cast<float>(quill::Time::DeltaTime()) / kReturnTime) {
        EnemyFollower* boss = m_bossAI.Get();
        if (!boss) co_return;
        quill::Transform& body = boss->GetTransform();
        body.SetPosition(glm::mix(body.Position(), m_origPosition, t));
        // The shorter arc: a boss turned nearly opposite to its origin must not spin the long way round.
        body.SetRotation(quill::Nlerp(body.Rotation(), m_origRotation, t));
        if (quill::GameObject* visual = m_animParent.Get()) {
            quill::Transform& v = visual->GetTransform();
            v.SetLocalEulerAngles(glm::mix(v.LocalEulerAngles(), faceBack, t));
        }
        co_await quill::NextFrame{};
    }
    SetDeathColliderEnabled(true);
}

quill::Routine PuzzleBoss002Manager::FinishSequence() {
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->StopForceMove();
    UserInput::SetTouchEnabled(false);
    m_inputLocked = true;
    co_await quill::Seconds{kFinishCutsceneDelay};
    if (CameraEventSequence* sequence = m_endSequence.Get()) sequence->Activate();
    co_await quill::Seconds{kFinishLowerDelay};
    // A goal without its animation or clip has been reported on the first frame: only its speed is set back.
    if (m_goalAnimator.Get() && !m_goalLowerDown.Empty())
        hanging_goal::Lower(m_goalAnimator.Get(), m_goalAnimVariator.Get(), m_goalLowerDown, 0.0f, GetGameObject());
    else if (VariateAnimationSpeed* variator = m_goalAnimVariator.Get())
        variator->SetSpeed(1.0f);
    SetDeathColliderEnabled(false);
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_musicAfterWin.IsValid())
        audio->PlayMusic(m_musicAfterWin);
    ReportMissionProgress();
    co_await quill::Seconds{kFinishReleaseDelay};
    hanging_goal::HideRope(m_rope.Get());
    hanging_goal::Detach(m_goalGameObject.Get());
    m_inputLocked = false;
    UserInput::SetTouchEnabled(true);
}

void PuzzleBoss002Manager::ReportMissionProgress() {
    if (MissionManager* manager = MissionManager::Get())
        manager->ReportProgress(MissionDefinition(MissionType::Defeat, MissionSubType::Defeat_Boss, 0, 1.0f), 1);
}

}  // namespace game
