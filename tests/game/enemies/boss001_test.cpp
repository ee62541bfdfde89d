// The hammer boss on the shipped rig beside the small walking level: the impact zone's boundary, a missed swing,
// resets that overlap, the three hits that win once, the developer key, and a rig with pieces missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavTestGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/PuzzleBoss001Manager.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Fights the hammer boss by driving its manager directly. Load builds the rig through BuildRig,
// and Fight starts play, lets the boss out and notes its normal speed. Tests then place the boss
// by hand, drop the weight or call the impact check, and let time pass. Outcomes come from two
// sources: trace events collected by the constructor's sink, and the manager's own counters and
// scene objects. A hit is traced at the impact, but m_hitsNeeded falls only once the boss has been
// pulled home, so the two can differ for a while.
class Boss001Test : public WalkerFixture {
protected:
    Boss001Test() {
        // The definitions must be initialized before the next line can look one up by name.
        LevelDefinitions::Initialize();
        GameManager::CurrentLevel = LevelDefinitions::GetLevelDefinitionByLevelName("Boss001");
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            const std::string event = j.value("event", "");
            // The traced hitpoint runs 1, 0, -1 over the three hits of a fight, so it is one lower
            // than the number of hits still to come.
            if (event == "enemy_hit") hits.push_back(j.at("hitpoint").get<int>());
            // An impact is traced for misses too, with hit set to false; impacts therefore counts
            // checks, not successes.
            if (event == "hammer_impact") impacts.push_back(j.at("hit").get<bool>());
            if (event == "mission" && j.value("subtype", "") == "Defeat_Boss") ++defeatReports;
        });
        m_extraScene = [this] { BuildRig(); };
    }
    // Clears the global sink, whose lambda points at this fixture.
    ~Boss001Test() override { quill::Trace::SetSink({}); }

    void BuildRig() {
        quill::test::NavigationFloor(40.0f);
        quill::GameObject::Create("Missions")->AddComponent<MissionManager>();
        quill::GameObject* rig = quill::ContentLibrary::Current()->Instantiate("Boss_HammerRig");
        ASSERT_NE(rig, nullptr);
        manager = rig->GetComponent<PuzzleBoss001Manager>();
        // The boss keeps to its start instead of the character, so that only the test moves it.
        quill::GameObject* bait = quill::GameObject::Create("Bait");
        bait->GetTransform().SetPosition(M().m_startPos.Get()->GetTransform().Position());
        M().m_bossAI.Get()->m_chaseTarget = bait;
        // Runs last because the bait above is placed with m_startPos, which a test may set to null
        // in here.
        if (m_breakRig) m_breakRig(M());
    }
    // Loads, starts play and lets the boss out, as the chase's start does.
    void Fight() {
        Load();
        StartPlay();
        M().StartChase();
        // Frames have to pass before the speed is read, so that the released boss has become
        // active.
        Step(2, kDt);
        baseSpeed = Boss().GetSpeed();
        // A base speed of 0 would make a stopped boss look the same as one whose speed was
        // restored.
        ASSERT_GT(baseSpeed, 0.0f);
    }

    PuzzleBoss001Manager& M() { return *manager.Get(); }
    EnemyFollower& Boss() { return *M().m_bossAI.Get(); }
    quill::Vec3 Centre() { return M().m_hitAreaCenter.Get()->GetTransform().Position(); }
    void PlaceBoss(quill::Vec3 at) { Boss().GetTransform().SetPosition(at); }
    // The collider handed to StartHammerSequence as the object that fell into the bucket; it sits
    // on the same object as m_weightCollision.
    quill::Collider& Weight() { return *M().m_weightCollision.Get()->GetGameObject().GetComponent<quill::BoxCollider>(); }
    bool WeightKinematic() { return M().m_weightRigidbody.Get()->IsKinematic(); }
    float DistanceToStart() {
        return glm::distance(Boss().GetTransform().Position(), M().m_startPos.Get()->GetTransform().Position());
    }
    // One whole swing with the boss standing on the impact centre when the weight drops.
    void SwingOnTheBoss() {
        // The swing stops the boss, so it still stands on the centre when the impact comes 0.6 s
        // later.
        PlaceBoss(Centre());
        M().StartHammerSequence(Weight());
        // Long enough for the impact, the pull home and the weight's re-arming, so the next swing
        // is accepted when this returns.
        Seconds(6.2);
    }

    // Optional change to the rig, to be set before Load; empty means that the rig stays whole.
    std::function<void(PuzzleBoss001Manager&)> m_breakRig;
    quill::Ref<PuzzleBoss001Manager> manager;
    float baseSpeed = 0.0f;
    std::vector<int> hits;
    std::vector<bool> impacts;
    int defeatReports = 0;
};

TEST_F(Boss001Test, TheImpactZoneIncludesItsRadius) {
    Fight();
    const float r = M().m_hitAreaRadius;
    struct Case {
        float distance;
        bool hit;
    } cases[] = {{r + 0.01f, false}, {r, true}, {r - 0.01f, true}};
    // The miss comes first. impacts is cleared for every case while hits keeps growing, so the two
    // hits remain for the check after the loop.
    for (const Case& c : cases) {
        impacts.clear();
        PlaceBoss(Centre() + quill::Vec3(c.distance, 0.0f, 0.0f));
        // Called without a swing, so the result is there at once and the boss has no time to move
        // off the boundary.
        M().CheckBossDeath();
        EXPECT_EQ(impacts, std::vector<bool>{c.hit}) << c.distance;
    }
    EXPECT_EQ(hits, (std::vector<int>{1, 0}));
}

TEST_F(Boss001Test, AMissedSwingRestoresTheSpeedAndReArmsTheWeightAndASecondDropIsIgnored) {
    Fight();
    M().StartHammerSequence(Weight());
    EXPECT_TRUE(M().IsSwinging());
    // The boss is stopped while the hammer swings. A second drop accepted now would remember 0 as
    // the speed to go back to.
    EXPECT_FLOAT_EQ(Boss().GetSpeed(), 0.0f);
    Seconds(0.5);
    M().StartHammerSequence(Weight());  // the weight bouncing in the bucket: ignored
    Seconds(2.7);
    // 3.2 s after the first drop there is one impact and not two, which shows that the second drop
    // started nothing.
    EXPECT_EQ(impacts, std::vector<bool>{false});
    EXPECT_TRUE(WeightKinematic()) << "lifted back by its clip";
    EXPECT_FLOAT_EQ(Boss().GetSpeed(), baseSpeed) << "the speed before the first drop, not the stopped one";
    Seconds(3.0);
    // At 6.2 s the weight is under physics again and can fall, which ends the swing.
    EXPECT_FALSE(WeightKinematic());
    EXPECT_FALSE(M().IsSwinging());
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(M().m_hitsNeeded, 3);
    M().StartHammerSequence(Weight());  // re-armed: the next drop swings again
    EXPECT_TRUE(M().IsSwinging());
}

TEST_F(Boss001Test, AHitDuringAResetStartsASecondResetAndEachCompletedPullCounts) {
    Fight();
    PlaceBoss(Centre());
    M().CheckBossDeath();
    Seconds(0.5);
    M().CheckBossDeath();  // still standing there, stunned: a second hit and a second reset
    EXPECT_EQ(hits, (std::vector<int>{1, 0}));
    // A reset needs between 1.7 and 2.2 s. Now, 2.2 s after the first hit and 1.7 s after the
    // second, only the first one is complete; 0.5 s later both are.
    Seconds(1.7);  // the first reset has pulled the boss home
    EXPECT_EQ(M().m_hitsNeeded, 2);
    Seconds(0.5);
    EXPECT_EQ(M().m_hitsNeeded, 1);
    EXPECT_LT(DistanceToStart(), 0.3f);
    // The overlapping resets raise the speed by 0.1 in total, although both hits were counted.
    EXPECT_NEAR(Boss().GetSpeed(), baseSpeed + 0.1f, 1e-4f);
    EXPECT_EQ(defeatReports, 0);
}

TEST_F(Boss001Test, ThreeHitsWinOnceEachHitMakingTheBossFaster) {
    Fight();
    for (int hit = 1; hit <= 2; ++hit) {
        SwingOnTheBoss();
        EXPECT_EQ(M().m_hitsNeeded, 3 - hit);
        EXPECT_LT(DistanceToStart(), 0.3f) << hit;
        // The increases add up over separate swings: 0.1 after the first hit and 0.2 after the
        // second.
        EXPECT_NEAR(Boss().GetSpeed(), baseSpeed + 0.1f * static_cast<float>(hit), 1e-4f) << hit;
        EXPECT_FALSE(WeightKinematic()) << hit;
    }
    // The trigger is off during the fight, so the goal cannot be used before the win.
    quill::Collider* goalTrigger = M().m_collidersToEnableAfterWin.at(0).Get();
    EXPECT_FALSE(goalTrigger->Enabled());
    PlaceBoss(Centre());
    M().StartHammerSequence(Weight());
    Seconds(1.7);  // impact at 0.6 s, the finish 1 s later
    EXPECT_TRUE(M().IsFinished());
    EXPECT_EQ(M().m_hitsNeeded, 0);
    EXPECT_EQ(defeatReports, 1);
    EXPECT_TRUE(goalTrigger->Enabled());
    EXPECT_FALSE(M().m_bossDeathCollider.Get()->Enabled());
    EXPECT_TRUE(M().m_goalAnimator.Get()->IsPlaying(M().m_goalLowerDown.Name()));
    // The lowered goal is detached from its parent and the rope is hidden, both within 3.8 s of
    // the drop.
    Seconds(2.1);
    EXPECT_EQ(M().m_goalGameObject.Get()->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(M().m_rope.Get()->ActiveSelf());
    EXPECT_EQ(hits, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(impacts, (std::vector<bool>{true, true, true}));

    // Every way into the fight again does nothing; only the level's own completion still works.
    for (int round = 0; round < 2; ++round) {
        PlaceBoss(Centre());
        M().StartHammerSequence(Weight());
        M().CheckBossDeath();
        M().StartBossReset();
        M().DeveloperHit();
        // Longer than a whole swing of about 6.2 s, so a delayed effect of these calls would
        // appear before the counts are compared.
        Seconds(7.0);
        EXPECT_FALSE(M().IsSwinging());
    }
    EXPECT_EQ(defeatReports, 1);
    EXPECT_EQ(impacts.size(), 3u);
    EXPECT_EQ(hits.size(), 3u);
    M().FinishLevel();
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    // A repeated call must leave the finished state as it is.
    M().FinishLevel();
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
}

TEST_F(Boss001Test, TheDeveloperKeyLetsTheBossOutAndThreePressesWinWithoutASwing) {
    Load();
    StartPlay();
    // StartChase was not called here, so the boss is still inactive and the first key press has to
    // release it.
    EXPECT_FALSE(Boss().GetGameObject().ActiveSelf());
    for (int press = 1; press <= 4; ++press) {
        Input().Queue(quill::InputEvent::KeyDown("Z"));
        Step(1, kDt);
        // The release is handled in the next step, so the following press counts as a new one.
        Input().Queue(quill::InputEvent::KeyUp("Z"));
        EXPECT_TRUE(Boss().GetGameObject().ActiveSelf()) << press;
        // More time than a reset needs, so each press finds the previous one completed. The first
        // press already counts as a hit, and the fourth comes after the win and must change
        // nothing.
        Seconds(3.0);
        EXPECT_EQ(M().IsFinished(), press >= 3) << press;
    }
    EXPECT_EQ(defeatReports, 1);
    // Developer hits lower the counter without passing through the impact check, so neither kind
    // of trace event appears.
    EXPECT_TRUE(impacts.empty());
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(M().IsSwinging());
}

TEST_F(Boss001Test, ARigMissingPiecesSaysSoOnceAndFightsOnWithoutThem) {
    m_breakRig = [](PuzzleBoss001Manager& m) {
        m.m_weightRigidbody = nullptr;
        m.m_hammerAnimator = nullptr;
        m.m_startPos = nullptr;
    };
    Fight();
    int managerErrors = 0;
    // Adds 1 for every log line that contains the text, as a bool converts to 0 or 1.
    for (const auto& line : log) managerErrors += line.text.find("the hammer boss is incomplete") != std::string::npos;
    EXPECT_EQ(managerErrors, 1);
    EXPECT_TRUE(LoggedContaining("m_weightRigidbody"));
    EXPECT_TRUE(LoggedContaining("m_startPos"));
    // The weight has no Rigidbody to act on here; the call must simply return.
    M().OnPlayerHitWeight(quill::Collision{});
    PlaceBoss(Centre());
    M().StartHammerSequence(Weight());
    Seconds(6.2);  // the clip's impact is gone with the hammer's animation: content calls it instead
    // Stands in for the missing keyframe while the boss is still on the centre.
    M().CheckBossDeath();
    Seconds(2.5);
    EXPECT_EQ(hits, std::vector<int>{1});
    EXPECT_EQ(M().m_hitsNeeded, 2) << "counted, though there is nowhere to pull the boss back to";
}

TEST(Boss001ContentTest, ARigMissingAReferenceOrWithItsGoalBelowTheRopeIsNamed) {
    // The process id keeps test processes that run at the same time out of each other's folder; a
    // leftover from an earlier run is removed first.
    const fs::path folder = fs::temp_directory_path() / ("quill_boss001_check_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // A full copy lets the broken scene use the real template without touching the source content.
    fs::copy(QUILL_SOURCE_CONTENT_DIR, folder, fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the scene is completely written
    // before the library opens the folder.
    std::ofstream(folder / "scenes/BrokenBoss.json") << R"({"objects": [
        {"template": "Boss_HammerRig", "overrides": {"name": "NoWeight",
         "components": {"PuzzleBoss001Manager": {"m_weightRigidbody": null}}}},
        {"template": "Boss_HammerRig", "overrides": {"name": "UnderRope",
         "components": {"PuzzleBoss001Manager": {"m_rope": "UnderRope/Goal"}}}}]})";
    std::vector<std::string> errors;
    {
        // The inner scope ends the library's life before its folder is deleted.
        quill::ContentLibrary library(folder);
        for (const quill::ContentError& e : library.CheckScene("BrokenBoss")) errors.push_back(e.ToString());
        // The template itself passes, so the two errors come from the overrides in the scene.
        EXPECT_TRUE(library.CheckTemplate("Boss_HammerRig").empty());
    }
    fs::remove_all(folder);
    const std::vector<std::string> expected = {
        "scenes/BrokenBoss.json: NoWeight: PuzzleBoss001Manager.m_weightRigidbody: PuzzleBoss001Manager needs the "
        "weight's Rigidbody",
        "scenes/BrokenBoss.json: UnderRope: PuzzleBoss001Manager.m_goalGameObject: the goal hangs below m_rope; hiding "
        "the rope would hide the goal",
    };
    EXPECT_EQ(errors, expected);
}

}  // namespace
}  // namespace game::test
