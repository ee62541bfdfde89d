// The trap boss on a small walking level: the bait locked while the trap is armed, the stunned boss walked home
// along the shorter arc, the finish locking touch input for its length and running once, and a rig missing its
// pieces, which is reported and still fought without a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavTestGeometry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/camera/CameraEventSequence.h"
#include "game/character/UserInput.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/HitpointData.h"
#include "game/enemies/PuzzleBoss002Manager.h"
#include "game/level/CarriableObject.h"
#include "game/level/VariateAnimationSpeed.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"

namespace game::test {
namespace {

// Fights the trap boss on a rig assembled in code, so a test can choose the number of hit records
// and leave out the goal. BuildRig runs inside Load and reads m_records and m_completeGoal, so
// both have to be set before it. Tests call BossGetHit as the sprung trap would, step through the
// walk home or the finish, and look at colliders, bait flags, input and the log. HitToTheEnd plays
// a fight up to the last hit and returns without waiting. The content test works without a running
// game and checks a scene file instead.
class TrapBossTest : public WalkerFixture {
protected:
    TrapBossTest() {
        LevelDefinitions::Initialize();
        GameManager::CurrentLevel = LevelDefinitions::GetLevelDefinitionByLevelName("Boss002");
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            // Only the mission report of the boss's defeat is counted, to show that the win is
            // reported once.
            if (j.value("event", "") == "mission" && j.value("subtype", "") == "Defeat_Boss") ++defeatReports;
        });
        m_floorSize = quill::Vec3(80.0f, 1.0f, 80.0f);  // the boss's agent stands on the walkable ground
        m_extraScene = [this] { BuildRig(); };
    }
    // The global sink captures this fixture and must not outlive it.
    ~TrapBossTest() override { quill::Trace::SetSink({}); }

    void BuildRig() {
        quill::test::NavigationFloor(40.0f);
        quill::GameObject::Create("Missions")->AddComponent<MissionManager>();

        quill::GameObject* rig = quill::GameObject::Create("Rig");
        auto* m = rig->AddComponent<PuzzleBoss002Manager>();
        manager = m;

        quill::GameObject* origin = quill::GameObject::Create("Origin", &rig->GetTransform());
        // Origin and boss share one place, so the walk home after a hit ends where the boss
        // started.
        origin->GetTransform().SetPosition(kHome);
        quill::GameObject* boss = quill::GameObject::Create("Boss", &rig->GetTransform());
        boss->GetTransform().SetPosition(kHome);
        boss->AddComponent<quill::NavMeshAgent>();
        boss->AddComponent<quill::SphereCollider>()->m_isTrigger = true;
        auto* follower = boss->AddComponent<EnemyFollower>();
        follower->m_delayOnHit = 6.0f;  // stunned beyond the walk home, so its agent stays off meanwhile
        follower->m_chaseDistance = 1.0f;  // the character, far away, is never chased
        auto* hp = boss->AddComponent<HitpointData>();
        // One record per hit the boss can take: with three, the third BossGetHit ends the fight.
        for (int i = 0; i < m_records; ++i) hp->m_hitpointData.push_back(HitpointData::Hitpoint{});
        follower->m_hitpointData = hp;
        quill::GameObject* deadly = quill::GameObject::Create("Deadly", &boss->GetTransform());
        // The deadly collider has its own child object, apart from the boss's own trigger, so it
        // can be switched off while the boss stays detectable.
        auto* deadlyCollider = deadly->AddComponent<quill::SphereCollider>();
        deadlyCollider->m_isTrigger = true;
        quill::GameObject* model = quill::GameObject::Create("Model", &boss->GetTransform());

        for (int i = 0; i < 3; ++i) {
            quill::GameObject* cheese = quill::GameObject::Create("Cheese" + std::to_string(i), &rig->GetTransform());
            // The bait lies at x = -20, -18 and -16 with z = 20, well away from the boss at z =
            // 10.
            cheese->GetTransform().SetPosition(quill::Vec3(-20.0f + 2.0f * i, 0.0f, 20.0f));
            cheese->AddComponent<quill::Rigidbody>()->m_isKinematic = true;
            cheese->AddComponent<quill::SphereCollider>()->m_isTrigger = true;
            m->m_cheeseObjects.push_back(cheese->AddComponent<CarriableObject>());
        }

        quill::GameObject* goalRoot = quill::GameObject::Create("Goal", &rig->GetTransform());
        // Rope and goal are siblings. If the goal were below the rope, hiding the rope at the
        // finish would hide the goal as well.
        quill::GameObject* rope = quill::GameObject::Create("Rope", &goalRoot->GetTransform());
        quill::GameObject* hanging = quill::GameObject::Create("Hanging", &goalRoot->GetTransform());
        hanging->GetTransform().SetLocalPosition(quill::Vec3(0.0f, 4.0f, 0.0f));
        auto* goalAnimation = hanging->AddComponent<quill::Animation>();
        goalAnimation->AddClip(quill::ClipRef("Level_GoalLower"));
        auto* variator = hanging->AddComponent<VariateAnimationSpeed>();
        auto* sequence =
            quill::GameObject::Create("EndSequence", &rig->GetTransform())->AddComponent<CameraEventSequence>();

        m->m_bossAI = follower;
        m->m_origin = origin;
        m->m_animParent = model;
        m->m_bossDeathCollider = deadlyCollider;
        // Without this block six references stay null, while everything the fight itself needs is
        // still set above.
        if (m_completeGoal) {
            m->m_goalAnimator = goalAnimation;
            m->m_goalAnimVariator = variator;
            m->m_goalLowerDown = quill::ClipRef("Level_GoalLower");
            m->m_goalGameObject = hanging;
            m->m_rope = rope;
            m->m_endSequence = sequence;
        }
    }

    PuzzleBoss002Manager& Manager() { return *manager.Get(); }
    EnemyFollower& Boss() { return *Manager().m_bossAI.Get(); }
    quill::Transform& BossBody() { return Boss().GetTransform(); }
    bool Deadly() { return Manager().m_bossDeathCollider.Get()->Enabled(); }
    bool InputOn() { return UserInput::Instance.Get()->InputEnabled(); }
    // Entries whose object has been destroyed are left out, so the result gets shorter and does
    // not keep a false in their place.
    std::vector<bool> Pickable() {
        std::vector<bool> out;
        for (const auto& c : Manager().m_cheeseObjects)
            if (const CarriableObject* cheese = c.Get()) out.push_back(cheese->m_canBePickedUp);
        return out;
    }
    int Count(const std::string& part) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const quill::test::LogLine& l) {
            return l.text.find(part) != std::string::npos;
        }));
    }
    // The hits that finish the fight, each after the previous walk home.
    void HitToTheEnd() {
        for (int i = 0; i < m_records; ++i) {
            Manager().BossGetHit();
            // 7 s exceeds the stun of 6 s, so the boss is home and active again before the next
            // hit. No time passes after the last hit, which lets the caller watch the finish from
            // its first frame.
            if (i + 1 < m_records) Seconds(7.0);
        }
    }

    static constexpr quill::Vec3 kHome{0.0f, 0.0f, 10.0f};
    bool m_completeGoal = true;
    int m_records = 3;
    quill::Ref<PuzzleBoss002Manager> manager;
    int defeatReports = 0;
};

TEST_F(TrapBossTest, TheBaitIsLockedWhileTheTrapIsArmedAndFreeTheFrameAHitClearsIt) {
    Load();
    StartPlay();
    EXPECT_EQ(Pickable(), (std::vector<bool>{true, true, true}));
    Manager().SetTrapActive(true);
    // The bait flags are updated in the frame, not inside SetTrapActive, so one step is needed
    // before they are read.
    Step(1, kDt);
    EXPECT_EQ(Pickable(), (std::vector<bool>{false, false, false}));
    // A cheese used up meanwhile (its carry ended) is skipped, and the others stay locked.
    runtime->Destroy(Manager().m_cheeseObjects[0].Get()->GetGameObject());
    Step(1, kDt);
    Seconds(3.0);
    EXPECT_EQ(Pickable(), (std::vector<bool>{false, false}));
    Manager().BossGetHit();
    // The trap is cleared inside the call; the bait becomes free in the following step.
    EXPECT_FALSE(Manager().m_trapIsActive);
    Step(1, kDt);
    EXPECT_EQ(Pickable(), (std::vector<bool>{true, true}));
}

TEST_F(TrapBossTest, AHitBossIsWalkedHomeTheShortWayWithItsDeadlyColliderOff) {
    // One record more than the three hits below, so the fight does not end and every hit leads to
    // a walk home.
    m_records = 4;
    Load();
    StartPlay();
    const quill::Quat turned = quill::FromEuler(quill::Vec3(0.0f, 179.0f, 0.0f));
    // Nearly opposite to the origin's rotation, written with either sign, and just past opposite the other way.
    const struct {
        const char* name;
        quill::Quat start;
    } cases[] = {{"179", turned},
                 {"179 negated", -turned},
                 {"-179", quill::FromEuler(quill::Vec3(0.0f, -179.0f, 0.0f))}};
    for (const auto& c : cases) {
        const quill::Vec3 from = kHome + quill::Vec3(4.0f, 0.0f, -3.0f);
        BossBody().SetPosition(from);
        BossBody().SetRotation(c.start);
        // Puts the model's own turn back to 0, so the 180 degrees checked below come from this
        // walk and not from the previous case.
        Manager().m_animParent.Get()->GetTransform().SetLocalEulerAngles(quill::Vec3(0.0f));
        Manager().BossGetHit();
        EXPECT_FALSE(Deadly()) << c.name;
        Seconds(PuzzleBoss002Manager::kWaitBeforeReturn - 0.1);
        EXPECT_LT(glm::distance(BossBody().Position(), from), 1e-3f) << c.name << ": it stands first";
        float angle = quill::Angle(BossBody().Rotation(), Manager().OriginRotation());
        bool shorter = true;
        // The 0.1 s held back above is added here, so the loop ends just as the wait and the walk
        // are over.
        for (int frame = 0; frame < static_cast<int>((PuzzleBoss002Manager::kReturnTime + 0.1) / kDt); ++frame) {
            Step(1, kDt);
            const float now = quill::Angle(BossBody().Rotation(), Manager().OriginRotation());
            // A turn along the longer arc would first grow from 179 to 180 degrees and fail here.
            // The small margin allows for float noise, and isfinite catches a NaN, which may arise
            // when blending nearly opposite rotations.
            shorter = shorter && std::isfinite(now) && now <= angle + 1e-3f;
            angle = now;
        }
        EXPECT_TRUE(shorter) << c.name << ": the turn home never grows";
        EXPECT_LT(angle, 1.0f) << c.name;
        EXPECT_LT(glm::distance(BossBody().Position(), kHome), 0.05f) << c.name;
        // The model is turned half round relative to the boss during the walk home.
        EXPECT_NEAR(Manager().m_animParent.Get()->GetTransform().LocalEulerAngles().y, 180.0f, 1.0f) << c.name;
        EXPECT_TRUE(Deadly()) << c.name << ": deadly again once home";
        Seconds(1.5);
    }
    EXPECT_FALSE(Manager().IsFinished());
}

TEST_F(TrapBossTest, TheLastHitLocksTouchInputForTheFinishAndFinishesOnce) {
    Load();
    StartPlay();
    HitToTheEnd();
    EXPECT_TRUE(Manager().IsFinished());
    EXPECT_TRUE(Boss().IsDead());
    // Input is locked and the deadly collider is off as soon as the last hit returns, before a
    // frame has passed.
    EXPECT_FALSE(InputOn());
    EXPECT_FALSE(Deadly());
    quill::GameObject* rope = Manager().m_rope.Get();
    quill::GameObject* hanging = Manager().m_goalGameObject.Get();
    quill::Animation* goal = Manager().m_goalAnimator.Get();
    CameraEventSequence* cutscene = Manager().m_endSequence.Get();
    Seconds(1.2);
    EXPECT_TRUE(cutscene->HasCompleted) << "the end cutscene has been played";
    // The goal waits for the cutscene: it is still at 1.2 s and being lowered at 1.7 s.
    EXPECT_FALSE(goal->IsPlaying("Level_GoalLower"));
    Seconds(0.5);
    EXPECT_TRUE(goal->IsPlaying("Level_GoalLower"));
    EXPECT_EQ(defeatReports, 1);
    Seconds(2.6);  // 4.3 s in
    EXPECT_FALSE(InputOn());
    EXPECT_TRUE(rope->ActiveSelf());
    Seconds(0.4);
    // Between 4.3 and 4.7 s the input comes back, the rope disappears and the goal is detached
    // from its parent.
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(rope->ActiveSelf());
    EXPECT_EQ(hanging->GetTransform().Parent(), nullptr);

    // The trap sprung again after the win (bait carried in late, a snap wired twice) changes nothing.
    rope->SetActive(true);
    cutscene->HasCompleted = false;
    goal->Stop();
    for (int again = 0; again < 2; ++again) {
        Manager().BossGetHit();
        EXPECT_TRUE(InputOn());
        // Longer than the whole finish, which is over within 4.7 s, so a late step of a second one
        // would not be missed.
        Seconds(5.0);
    }
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(rope->ActiveSelf());
    EXPECT_FALSE(cutscene->HasCompleted);
    EXPECT_FALSE(goal->IsPlaying("Level_GoalLower"));
    EXPECT_EQ(defeatReports, 1);
}

TEST_F(TrapBossTest, ARigWithoutItsGoalAndCutsceneIsReportedOnceAndStillFought) {
    m_completeGoal = false;
    Load();
    // The missing pieces share one report, and the loop below checks that it names each field.
    EXPECT_EQ(Count("the trap boss is incomplete"), 1);
    for (const char* field : {"m_goalAnimator", "m_goalAnimVariator", "m_goalLowerDown", "m_goalGameObject",
                              "m_endSequence", "m_rope"})
        EXPECT_TRUE(LoggedContaining("PuzzleBoss002Manager." + std::string(field))) << field;
    // Log lines up to here include the expected report about the rig; only later ones are searched
    // for errors.
    const size_t before = log.size();
    StartPlay();
    HitToTheEnd();
    EXPECT_FALSE(InputOn());
    // The lock lasts as long as with a complete rig, so missing pieces do not leave the player
    // without input.
    Seconds(4.6);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(defeatReports, 1);
    std::string fightErrors;
    for (size_t i = before; i < log.size(); ++i)
        if (log[i].level == quill::LogLevel::Error) fightErrors += log[i].text + "\n";
    EXPECT_EQ(fightErrors, "") << "each step that lacks its piece is skipped quietly";
}

TEST(TrapBossContentTest, MissingPiecesTooLittleBaitAndAGoalBelowTheRopeAreNamed) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("quill_trap_boss_check_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "scenes");
    // One bait faces two hit records, the goal hangs below the rope, and five references are left
    // out, so a single rig triggers all three kinds of error.
    std::ofstream(folder / "scenes/Level.json") << R"({"objects": [
        {"name": "Rig", "components": [{"type": "PuzzleBoss002Manager",
            "m_bossAI": {"object": "Rig/Boss", "component": "EnemyFollower"},
            "m_goalAnimator": {"object": "Rig/Rope/Hanging", "component": "Animation"},
            "m_goalAnimVariator": "Rig/Rope/Hanging", "m_goalGameObject": "Rig/Rope/Hanging", "m_rope": "Rig/Rope",
            "m_cheeseObjects": ["Rig/Cheese"]}],
         "children": [
            {"name": "Boss", "components": [{"type": "EnemyFollower", "m_hitpointData": "Rig/Boss"},
                                            {"type": "HitpointData", "m_hitpointData": [{}, {}]}]},
            {"name": "Cheese", "components": [{"type": "CarriableObject"}]},
            {"name": "Rope", "children": [{"name": "Hanging", "components": [
                {"type": "Animation"}, {"type": "VariateAnimationSpeed"}]}]}]}]})";
    std::vector<std::string> errors;
    {
        // The library is destroyed at the end of this block, before the folder is removed.
        quill::ContentLibrary library(folder);
        // Other components of this sparse scene may report errors of their own, so only those
        // about the manager's fields are kept. The text is cut at the "needs" part; where that is
        // absent, find returns npos and substr keeps the whole message, as with the bait count and
        // the rope.
        for (const quill::ContentError& e : library.CheckAll())
            if (e.ToString().find("PuzzleBoss002Manager.") != std::string::npos)
                errors.push_back(e.ToString().substr(0, e.ToString().find(": PuzzleBoss002Manager needs")));
    }
    fs::remove_all(folder);
    const std::string at = "scenes/Level.json: Rig: PuzzleBoss002Manager.";
    const std::vector<std::string> expected = {
        at + "m_origin", at + "m_animParent", at + "m_bossDeathCollider", at + "m_goalLowerDown", at + "m_endSequence",
        at + "m_cheeseObjects: PuzzleBoss002Manager has 1 bait for a boss of 2 hit points",
        at + "m_goalGameObject: the goal hangs below m_rope; hiding the rope would hide the goal"};
    // Compares the order as well as the texts: missing references first, then the bait count, then
    // the goal below the rope.
    EXPECT_EQ(errors, expected);
}

}  // namespace
}  // namespace game::test
