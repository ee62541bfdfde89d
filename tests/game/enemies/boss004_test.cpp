// The car boss with the shipped rig, bucket and nail templates beside the small walking level: the nails
// replacing the designer's obstacles, a bucket spilling once, N nails to the boss's death, the manager as the
// body's only hit and death handler, each finishing path run twice, and the content and run-time faults.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/content/Resources.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/NailBucket.h"
#include "game/enemies/PuzzleBoss004Manager.h"
#include "game/level/TriggerEventSimple.h"
#include "game/progress/LevelDefinition.h"
#include "game/progress/MissionManager.h"
#include "game/racing/Car.h"
#include "engine/navigation/NavTestGeometry.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Puts the shipped car boss rig on a navigation floor and drives its fight through direct calls: a
// bucket spills a nail, the nail is handed to the boss's follower as a contact, and the outcome is
// read from the rig and the trace. The constructor installs a trace sink that fills hits and
// reports, and gives BuildArena to the base fixture, which needs m_withManager set before Load.
// The helpers that reach into the rig work only when it was built. A separate test checks the
// messages for broken setups in a temporary folder.
class Boss004Test : public WalkerFixture {
protected:
    // A level whose defeat mission needs many reports, so that each report shows in the trace.
    Boss004Test()
        : m_level(0, nullptr, "Boss004", {MissionDefinition(MissionType::Defeat, MissionSubType::Defeat_Boss, 9, 1.0f)},
                  LeaderboardID::ID::None) {
        // The game gets a pointer to a member of the fixture, so the level definition stays owned
        // here and lives as long as the test.
        GameManager::CurrentLevel = &m_level;
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            // Trace lines without an event fall back to an empty name and are passed over, while a
            // hit without its hitpoint would throw.
            const std::string event = j.value("event", "");
            if (event == "enemy_hit") hits.push_back(j.at("hitpoint").get<int>());
            if (event == "mission" && j.value("subtype", "") == "Defeat_Boss") ++reports;
        });
        m_extraScene = [this] { BuildArena(); };
    }
    // The sink captures this fixture, so it has to be removed before the fixture's members are
    // gone.
    ~Boss004Test() override { quill::Trace::SetSink({}); }

    void BuildArena() {
        quill::GameObject::Create("Missions")->AddComponent<MissionManager>();
        quill::test::NavigationFloor(40.0f);
        // Leaves rig null. A test that clears m_withManager must therefore not call Part, Follower
        // or Boss004, or a helper built on them.
        if (!m_withManager) return;
        rig = quill::Resources::Instantiate("Boss_CarRig", quill::Vec3(0.0f, 0.0f, -20.0f), quill::Quat(1, 0, 0, 0));
        // A failed assertion returns from BuildArena only; the calling test runs on.
        ASSERT_NE(rig.Get(), nullptr);
        // A designer's obstacle, and an outside handler the manager must replace.
        designerObstacle = quill::GameObject::Create("Crate")->AddComponent<quill::BoxCollider>();
        Follower().m_obstacles.emplace_back(designerObstacle.Get());
        // This handler should stay silent: a count above zero means that a death reached a
        // listener besides the manager.
        m_outsideDeath = Follower().OnDeath.Subscribe([this] { ++outsideDeaths; });
    }
    // Puts the bucket at z = 10, 30 m from where the rig is created at z = -20. The result is null
    // when the template cannot be instantiated or has no NailBucket.
    NailBucket* Bucket(float x) {
        quill::GameObject* o =
            quill::Resources::Instantiate("Boss_NailBucket", quill::Vec3(x, 0.0f, 10.0f), quill::Quat(1, 0, 0, 0));
        return o ? o->GetComponent<NailBucket>() : nullptr;
    }
    // The path must exist in the rig, since the result of Find is used without a null check.
    quill::GameObject& Part(const std::string& path) { return rig.Get()->GetTransform().Find(path)->GetGameObject(); }
    EnemyFollower& Follower() { return *rig.Get()->GetComponentInChildren<EnemyFollower>(); }
    PuzzleBoss004Manager& Boss004() { return *rig.Get()->GetComponentInChildren<PuzzleBoss004Manager>(); }
    // The follower's obstacles as objects (the nails spilled so far).
    std::vector<quill::Collider*> Obstacles() {
        std::vector<quill::Collider*> out;
        for (const auto& c : Follower().m_obstacles) out.push_back(c.Get());
        return out;
    }
    // Drives the boss over a nail: the contact the follower's trigger gets.
    void RunOver(quill::Collider& nail) { Follower().OnTriggerEnter(nail); }
    // Spills a nail from a new bucket and returns it (its collider), as walking into the bucket does.
    quill::Collider& Spill(float x) {
        NailBucket* bucket = Bucket(x);
        EXPECT_NE(bucket, nullptr);
        // Skips the check of who walked in, which the first test covers through OnTriggerEnter.
        // The new nail is then the follower's last obstacle, because nails are added at the end.
        bucket->Trigger();
        return *Follower().m_obstacles.back().Get();
    }
    // Whether the manager, a bucket or the goal's release has logged a fault (the small walking level itself
    // logs that it has no level data, and the boss's agent that it was not yet placed on the mesh).
    bool SetupFaultLogged() const {
        return LoggedContaining("PuzzleBoss004Manager") || LoggedContaining("NailBucket") ||
               LoggedContaining("boss manager");
    }
    // Down and up fall in separate frames, so that each call is a complete key press and a second
    // call counts as a new one.
    void PressY() {
        Input().Queue(quill::InputEvent::KeyDown("Y"));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp("Y"));
        Step(1, kDt);
    }
    // Beats the boss with three nails, a stun apart.
    void ThreeNails() {
        // The wait of the follower's hit delay plus 0.2 s lets the stun from one nail end before
        // the next contact.
        for (float x : {-2.0f, 0.0f, 2.0f}) {
            RunOver(Spill(x));
            Seconds(Follower().m_delayOnHit + 0.2);
        }
    }

    LevelDefinition m_level;
    bool m_withManager = true;
    quill::Ref<quill::GameObject> rig;
    quill::Ref<quill::BoxCollider> designerObstacle;
    quill::Connection m_outsideDeath;
    // The hitpoints reported with each hit, in order; a test that loads more than once has to
    // clear them itself.
    std::vector<int> hits;
    int reports = 0;
    int outsideDeaths = 0;
};

TEST_F(Boss004Test, TheFirstNailDropsTheDesignersObstaclesAndEachBucketSpillsOnce) {
    Load();
    ASSERT_EQ(Obstacles(), std::vector<quill::Collider*>{designerObstacle.Get()});
    NailBucket* bucket = Bucket(2.0f);
    quill::Ref<quill::GameObject> bucketObject = &bucket->GetGameObject();
    // The crate does not carry the Player tag, so the bucket must ignore it and the obstacle list
    // must stay as it was.
    bucket->OnTriggerEnter(*designerObstacle.Get());  // not the character: nothing
    EXPECT_TRUE(Obstacles().size() == 1 && Obstacles()[0] == designerObstacle.Get());
    quill::GameObject* foot = quill::GameObject::Create("Foot");
    foot->SetTag("Player");
    bucket->OnTriggerEnter(*foot->AddComponent<quill::SphereCollider>());
    // The bucket object still exists until the frame is stepped, so a second spill would be
    // possible here; the list of one nail shows that none happens.
    bucket->Trigger();  // again within the same frame, before it is gone
    ASSERT_EQ(Obstacles().size(), 1u);
    quill::Collider* first = Obstacles()[0];
    EXPECT_NE(first, designerObstacle.Get());
    EXPECT_EQ(first->GetGameObject().Name(), "Boss_Nail");
    Step(1, kDt);
    EXPECT_EQ(bucketObject.Get(), nullptr) << "the bucket is gone after its spill";
    quill::Collider& second = Spill(-2.0f);
    // The second nail is added behind the first and does not replace it, unlike the first one,
    // which took the place of the designer's crate.
    EXPECT_EQ(Obstacles(), (std::vector<quill::Collider*>{first, &second}));
    EXPECT_EQ(Boss004().m_obstacles.size(), 2u);
    EXPECT_FALSE(SetupFaultLogged());
}

TEST_F(Boss004Test, ThreeNailsBeatTheBossOnceAndTheEndSequenceLowersTheGoal) {
    Load();
    StartPlay();
    // Held through a Ref so that the check after the step can see the nail's removal as null.
    quill::Ref<quill::Collider> nail = &Spill(0.0f);
    RunOver(*nail.Get());
    Step(1, kDt);
    EXPECT_EQ(nail.Get(), nullptr) << "a nail that has hit is removed, not left to fall through the floor";
    Seconds(Follower().m_delayOnHit + 0.2);
    RunOver(Spill(1.0f));
    Seconds(Follower().m_delayOnHit + 0.2);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(Part("Boss/Car").ActiveSelf());
    RunOver(Spill(-1.0f));
    // The boss survives at 0 and is beaten when the count falls below it, so hitpoints of 1, 0 and
    // -1 mean three nails.
    EXPECT_EQ(hits, (std::vector<int>{1, 0, -1}));
    EXPECT_TRUE(Boss004().Finished());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(outsideDeaths, 0) << "the manager is the body's only death handler";
    // The car is hidden while its parent stays active; the end sequence checked below still has to
    // play out after that.
    EXPECT_FALSE(Part("Boss/Car").ActiveSelf());
    EXPECT_TRUE(Part("Boss").ActiveSelf());
    auto* end = Part("EndTrigger").GetComponent<TriggerEventSimple>();
    // Measured from the last nail, the end trigger must fire between 0.9 and 1.1 s, and the rope
    // must vanish between 3.1 and 4.7 s.
    Seconds(0.9);
    EXPECT_FALSE(end->m_activated);
    Seconds(0.2);
    EXPECT_TRUE(end->m_activated);
    Seconds(2.0);
    EXPECT_TRUE(Part("Goal/Rope").ActiveSelf());
    Seconds(1.6);
    EXPECT_FALSE(Part("Goal/Rope").ActiveSelf());
    EXPECT_NE(Part("Goal/Hanging").GetTransform().Parent(), nullptr) << "the car boss never detaches the goal";
    EXPECT_FALSE(SetupFaultLogged());
}

TEST_F(Boss004Test, EveryFinishingPathRunTwiceFinishesOnce) {
    struct Case {
        const char* name;
        std::function<void()> first, second;
    };
    const auto nails = [this] { ThreeNails(); };
    const auto key = [this] { PressY(); };
    const auto direct = [this] { Boss004().OnDeath(); };
    // The pairs cover repeating one path and mixing two. When the nails come second, the buckets
    // must still spill after the finish, because Spill reads the newest obstacle.
    const Case cases[] = {
        {"the key twice", key, key},
        {"the nails, then the key", nails, key},
        {"the key, then the nails", key, nails},
        {"OnDeath called twice", direct, direct},
    };
    for (const Case& c : cases) {
        // Both records start afresh for each case, while outsideDeaths runs on across the cases
        // and must still be zero at the end.
        reports = 0;
        hits.clear();
        Load();
        StartPlay();
        c.first();
        // The rope is gone at most 4.7 s after the death, so 5 s covers the whole end sequence.
        // The same wait after the second path gives a repeated sequence time to show.
        Seconds(5.0);
        ASSERT_FALSE(Part("Goal/Rope").ActiveSelf()) << c.name;
        Part("Goal/Rope").SetActive(true);  // a second end sequence would hide it again
        c.second();
        Seconds(5.0);
        EXPECT_EQ(reports, 1) << c.name;
        EXPECT_TRUE(Part("Goal/Rope").ActiveSelf()) << c.name;
        EXPECT_EQ(outsideDeaths, 0) << c.name;
    }
}

TEST_F(Boss004Test, ABucketWithoutAManagerSaysSoAndChangesNothing) {
    m_withManager = false;
    Load();
    NailBucket* bucket = Bucket(0.0f);
    quill::Ref<quill::GameObject> object = &bucket->GetGameObject();
    // A nail template must have a Rigidbody, so an unchanged number of bodies shows that no nail
    // was created.
    const size_t bodies = runtime->FindAll<quill::Rigidbody>().size();
    bucket->Trigger();
    // A spent bucket is gone after one step, so the object still being there afterwards shows that
    // the failed spill did not use it up.
    Step(1, kDt);
    EXPECT_TRUE(LoggedContaining("NailBucket found no PuzzleBoss004Manager in the scene"));
    ASSERT_NE(object.Get(), nullptr);
    EXPECT_FALSE(bucket->m_used);
    EXPECT_EQ(runtime->FindAll<quill::Rigidbody>().size(), bodies) << "no nail";
}

TEST(Boss004ContentCheckTest, EachBrokenCarBossSetupIsNamed) {
    const fs::path folder = fs::temp_directory_path() / ("quill_boss004_check_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "scenes");
    fs::create_directories(folder / "templates");
    // The pebble has a collider but no Rigidbody, which is the one thing the bucket's check should
    // object to.
    std::ofstream(folder / "templates/Pebble.json")
        << R"({"name": "Pebble", "components": [{"type": "BoxCollider"}]})";
    // CarOnTop holds the Car on the manager's own object and its goal below the rope, so it gives
    // two messages. Bare has nothing but the manager and gives one for each part it lacks.
    std::ofstream(folder / "scenes/Level.json") << R"({"objects": [
        {"name": "EmptyBucket", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "NailBucket"}]},
        {"name": "PebbleBucket", "components": [{"type": "BoxCollider", "isTrigger": true},
                                                {"type": "NailBucket", "m_nailPrefab": "@template/Pebble"}]},
        {"name": "Rope", "children": [{"name": "Hanging", "components": [{"type": "Animation"}]}]},
        {"name": "CarOnTop", "components": [
            {"type": "Car"}, {"type": "NavMeshAgent"}, {"type": "EnemyFollower"},
            {"type": "PuzzleBoss004Manager", "m_bossCar": "CarOnTop", "m_goalAnimator": "Rope/Hanging",
             "m_rope": "Rope"}]},
        {"name": "Bare", "components": [{"type": "PuzzleBoss004Manager"}]}]})";
    std::vector<std::string> errors;
    {
        // The inner block ends the library's life before the folder it was opened on is deleted.
        quill::ContentLibrary library(folder);
        for (const quill::ContentError& e : library.CheckAll()) errors.push_back(e.ToString());
    }
    fs::remove_all(folder);
    // Matches the beginning of a message, so the expected texts may stop before the end of the
    // wording. Messages that are not listed do not fail the test.
    const auto has = [&](const std::string& start) {
        for (const std::string& e : errors)
            if (e.rfind(start, 0) == 0) return true;
        return false;
    };
    for (const char* expected : {
             "scenes/Level.json: EmptyBucket: NailBucket.m_nailPrefab: NailBucket needs a nail template",
             "scenes/Level.json: PebbleBucket: NailBucket.m_nailPrefab: NailBucket's nail template \"Pebble\" has no "
             "Rigidbody",
             "scenes/Level.json: CarOnTop: PuzzleBoss004Manager.m_bossCar: the Car must sit on a child",
             "scenes/Level.json: CarOnTop: PuzzleBoss004Manager.m_goalAnimator: the goal hangs below m_rope",
             "scenes/Level.json: Bare: PuzzleBoss004Manager.EnemyFollower: PuzzleBoss004Manager needs an EnemyFollower",
             "scenes/Level.json: Bare: PuzzleBoss004Manager.m_bossCar: PuzzleBoss004Manager needs the boss's Car",
             "scenes/Level.json: Bare: PuzzleBoss004Manager.m_endTrigger: PuzzleBoss004Manager needs the end",
         })
        EXPECT_TRUE(has(expected)) << expected;
    // Guards against a false alarm: CarOnTop is broken in other ways, but its follower is in
    // place.
    EXPECT_FALSE(has("scenes/Level.json: CarOnTop: PuzzleBoss004Manager.EnemyFollower")) << "it has one";
}

}  // namespace
}  // namespace game::test
