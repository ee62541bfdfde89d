// The roaming boss beside the small walking level: which station it walks to and when, the throw's force, the
// run-time faults it logs, and its finish, which happens once however it is reached.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/content/ContentLibrary.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/HitpointData.h"
#include "game/enemies/Projectile.h"
#include "game/enemies/ProjectileSpawner.h"
#include "game/enemies/PuzzleBoss003Manager.h"
#include "game/level/DeathObject.h"
#include "game/progress/LevelData.h"
#include "game/level/VariateAnimationSpeed.h"
#include "game/progress/MissionManager.h"

namespace game::test {
namespace {

// Builds a small arena with a roaming boss, its launcher and a hanging goal, then steps the game
// frame by frame and checks how the boss manager moves, throws and finishes. The constructor hands
// BuildArena to the base fixture as the extra scene, so a test sets m_stations or m_bossSpeed
// before Load and uses manager, boss, rope and goal after it. TargetStation and StepCountingShots
// turn the running game into a station index and a shot count that tests can compare. The last
// test needs no arena: it writes broken rigs to a temporary folder and compares the content
// check's messages.
class Boss003Test : public WalkerFixture {
protected:
    Boss003Test() {
        m_floorSize = quill::Vec3(28.0f, 1.0f, 28.0f);
        m_extraScene = [this] { BuildArena(); };
    }

    void BuildArena() {
        // The walking floor spans the arena, and the navigation mesh is built from it.
        quill::GameObject::Create("Navigation")->AddComponent<quill::NavMeshSurface>()->layerMask =
            1 << quill::Layers::NameToLayer("Ground");
        // The plain walking level logs that it has no level data; several tests here expect an
        // exact count of errors, so the arena brings its own.
        quill::GameObject::Create("LevelData")->AddComponent<LevelData>();

        quill::GameObject* body = quill::GameObject::Create("Boss");
        body->GetTransform().SetPosition({0.0f, 0.0f, -4.0f});
        // At 40 the boss reaches its default speed of 4 in 0.1 s, so walking times stay close to
        // distance divided by speed, which the timing bounds below count on.
        body->AddComponent<quill::NavMeshAgent>()->acceleration = 40.0f;
        body->AddComponent<quill::SphereCollider>()->m_isTrigger = true;
        auto* follower = body->AddComponent<EnemyFollower>();
        follower->m_speed = m_bossSpeed;
        follower->m_useDistanceChasing = false;  // only its stations draw it, whatever their distance
        auto* hp = body->AddComponent<HitpointData>();
        // Three entries match the three GetHit calls that the finish test uses to kill the boss.
        hp->m_hitpointData.resize(3);
        follower->m_hitpointData = hp;
        quill::GameObject* deadly = quill::GameObject::Create("Deadly", &body->GetTransform());
        follower->m_disableObjectsOnDeath = {deadly};
        quill::GameObject* launcher = quill::GameObject::Create("Launcher", &body->GetTransform());
        auto* spawner = launcher->AddComponent<ProjectileSpawner>();
        spawner->m_projectilePrefab = quill::TemplateRef("Enemy_LauncherBall");
        quill::GameObject* muzzle = quill::GameObject::Create("Muzzle", &launcher->GetTransform());
        muzzle->GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
        spawner->m_projectileSpawnNode = muzzle;

        // Rope and Hanging are siblings under Goal. The finish hides the one and detaches the
        // other, so hiding the rope must not take the goal with it.
        quill::GameObject* holder = quill::GameObject::Create("Goal");
        holder->GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
        rope = quill::GameObject::Create("Rope", &holder->GetTransform());
        quill::GameObject* hanging = quill::GameObject::Create("Hanging", &holder->GetTransform());
        hanging->GetTransform().SetLocalPosition({0.0f, 4.0f, 0.0f});
        auto* animation = hanging->AddComponent<quill::Animation>();
        animation->AddClip(quill::ClipRef("Level_GoalLower"));
        goal = hanging;

        quill::GameObject::Create("Missions")->AddComponent<MissionManager>();
        quill::GameObject* o = quill::GameObject::Create("Boss003");
        auto* m = o->AddComponent<PuzzleBoss003Manager>();
        // The order of creation is the station index: entry i of m_bossPositions stands at
        // kStations[i], and TargetStation relies on that to translate a position back into an
        // index.
        for (int i = 0; i < m_stations; ++i) {
            quill::GameObject* s = quill::GameObject::Create("Station" + std::to_string(i));
            s->GetTransform().SetPosition(kStations[i]);
            m->m_bossPositions.push_back(s);
        }
        follower->m_chaseTarget = m->m_bossPositions[0];  // until it is sent elsewhere, it stays home
        m->m_bossAI = follower;
        m->m_bossDeathTrigger = deadly;
        m->m_projectileSpawner = spawner;
        m->m_goalAnimator = animation;
        m->m_goalAnimVariator = hanging->AddComponent<VariateAnimationSpeed>();
        m->m_goalLowerDown = quill::ClipRef("Level_GoalLower");
        m->m_goalGameObject = hanging;
        m->m_rope = rope;
        // This binding by name is the way from the body's death to the manager's Finish. The death
        // case of the finish test never calls Finish itself before it checks IsFinished, so it
        // depends on this line.
        follower->m_customEventOnDeath.Add(*m, "Finish");
        manager = m;
        boss = follower;
    }

    PuzzleBoss003Manager& Boss003() { return *manager.Get(); }
    EnemyFollower& Body() { return *boss.Get(); }
    // The station the boss is sent to now (-1: none of them).
    int TargetStation() {
        const quill::GameObject* dummy = Boss003().PositionDummy();
        if (!dummy) return -1;
        for (int i = 0; i < m_stations; ++i)
            if (glm::distance(dummy->GetTransform().Position(), kStations[i]) < 1e-4f) return i;
        return -1;
    }
    // Steps `frames` frames, counting the shots thrown meanwhile; each is made harmless as soon as it is seen
    // (before it can reach the character), so that play goes on.
    void StepCountingShots(int frames) {
        // Stepping one frame at a time lets a new ball be found in the frame it appears, before it
        // has flown far.
        for (int i = 0; i < frames; ++i) {
            Step(1, kDt);
            for (Projectile* p : runtime->FindAll<Projectile>()) {
                // The list holds Refs, and a Ref to a destroyed object gives null, so a ball that
                // is gone stays counted but cannot be mistaken for a live one.
                if (std::any_of(seen.begin(), seen.end(), [p](const auto& s) { return s.Get() == p; })) continue;
                seen.push_back(p);
                // Switching off the objects that carry a DeathObject leaves the Projectile itself
                // in flight, so the boss's behaviour after a throw is undisturbed.
                for (DeathObject* d : p->GetGameObject().GetComponentsInChildren<DeathObject>(true))
                    d->GetGameObject().SetActive(false);
            }
        }
    }
    // The total since the test began, including balls that no longer exist. It grows in
    // StepCountingShots alone; frames stepped in another way are not searched for shots.
    int Projectiles() const { return static_cast<int>(seen.size()); }
    bool TouchEnabled() { return UserInput::Instance.Get()->InputEnabled(); }

    // The boss starts at (0, 0, -4), 4 m from stations 0 and 1, which are 8 m from each other. The
    // timing bounds are worked out from these distances, so moving a station means working them
    // out again.
    static constexpr quill::Vec3 kStations[3] = {{-4.0f, 0.0f, -4.0f}, {4.0f, 0.0f, -4.0f}, {0.0f, 0.0f, -12.0f}};
    int m_stations = 3;  // one more than the boss uses
    // Copied into the follower while the arena is built, so a change after Load has no effect on
    // the boss.
    float m_bossSpeed = 4.0f;
    // Each Load builds a new arena and assigns these again, which is why tests fetch the objects
    // through the accessors after loading.
    quill::Ref<PuzzleBoss003Manager> manager;
    quill::Ref<EnemyFollower> boss;
    quill::Ref<quill::GameObject> rope, goal;
    std::vector<quill::Ref<Projectile>> seen;
};

// Runs in two phases: first with the manager initialized but play not started, where the standing
// timer must stay at zero, then in play, where it records each change of station and its time.
TEST_F(Boss003Test, OnlyStandingTimeInPlayCountsAndOnlyStationsZeroAndOneAreUsed) {
    Load();
    EXPECT_EQ(TargetStation(), 0) << "the dummy starts at station 0";
    Boss003().Initialize();
    // The extra 0.1 s carries the clock just past the start delay, after which the target must
    // have moved from station 0 to station 1.
    StepCountingShots(static_cast<int>((PuzzleBoss003Manager::kStartDelay + 0.1) / kDt));
    EXPECT_EQ(TargetStation(), 1);

    // Before play starts (nothing walks then either), standing still does not count.
    StepCountingShots(20 * 60);
    EXPECT_EQ(Boss003().StandingTimer(), 0.0f);
    EXPECT_EQ(TargetStation(), 1);
    EXPECT_EQ(Projectiles(), 0);

    StartPlay();
    std::vector<int> visited;
    std::vector<double> changedAt;
    double t = 0.0;
    // Samples the target before and after each single frame, so a change is dated to within one
    // frame. A dummy standing between stations would show up as -1 in visited and break the
    // expected sequence.
    for (int frame = 0; frame < 60 * 50; ++frame, t += kDt) {
        const int before = TargetStation();
        StepCountingShots(1);
        if (TargetStation() != before) {
            visited.push_back(TargetStation());
            changedAt.push_back(t);
        }
    }
    // An assertion that ends the test, because the next line copies the first three entries and
    // would read past the end of a shorter list.
    ASSERT_GE(visited.size(), 3u);
    EXPECT_EQ(std::vector<int>(visited.begin(), visited.begin() + 3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(std::count(visited.begin(), visited.end(), 2), 0);
    // The first change comes after the walk of 4 m at speed 4 and the interval of standing; later ones after the
    // 2 s after the throw, the walk of 8 m and the interval again.
    const float interval = Boss003().m_positionChangeInterval;
    // The walk takes about 4 / 4 = 1 s, so the change is due near interval + 1. The bounds of 0.5
    // and 2.5 around it leave room for starting, stopping and arrival.
    EXPECT_GT(changedAt[0], interval + 0.5);
    EXPECT_LT(changedAt[0], interval + 2.5);
    // With the 2 s pause and a walk of 8 / 4 = 2 s the gap is about interval + 4, between the
    // bounds of 2 and 5. One frame is taken off the lower bound because both times are rounded to
    // frames.
    EXPECT_GE(changedAt[1] - changedAt[0], interval + 2.0 - kDt);
    EXPECT_LT(changedAt[1] - changedAt[0], interval + 5.0);
    EXPECT_EQ(Projectiles(), static_cast<int>(visited.size())) << "one throw per change of station";
    EXPECT_EQ(ErrorCount(), 0);
}

// Shows that the interval is measured on standing time and not on time since the last change: a
// boss that is still on its way keeps its target and throws nothing.
TEST_F(Boss003Test, ABossKeptWalkingNeverChangesStation) {
    m_bossSpeed = 0.3f;  // the 4 m to station 1 take 13 s, longer than the interval
    Load();
    StartPlay();
    Boss003().Initialize();
    // In 11 s at 0.3 the boss covers at most 3.3 m of the 4 m, so it is still walking when the
    // checks run.
    StepCountingShots(static_cast<int>((PuzzleBoss003Manager::kStartDelay + 11.0) / kDt));
    EXPECT_TRUE(Body().IsMoving());
    EXPECT_EQ(TargetStation(), 1);
    EXPECT_LT(Boss003().StandingTimer(), 0.5f);
    EXPECT_EQ(Projectiles(), 0);
}

// Horizontal parts are multiplied by 0.94 and the vertical part by -1.7672. For (3, 1, 4) that
// gives 2.82, -1.7672 and 3.76, so a target below the node gets an upward push.
TEST_F(Boss003Test, TheThrowIsProportionalToTheDistanceWithTheVerticalPartReversed) {
    struct Case {
        quill::Vec3 d, force;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},  // the character on the spawn node: no throw, and no division
        {{1, 0, 0}, {0.94f, 0, 0}},
        {{0, 0, -5}, {0, 0, -4.7f}},
        {{0, -2, 0}, {0, 3.5344f, 0}},
        {{3, 1, 4}, {2.82f, -1.7672f, 3.76f}},
        {{1e-20f, 0, 0}, {0.94e-20f, 0, 0}},
    };
    for (const Case& c : cases) {
        const quill::Vec3 f = PuzzleBoss003Manager::ProjectileForce(c.d);
        // A NaN or an infinity fails EXPECT_NEAR, so the zero and 1e-20 rows also prove that very
        // short distances give finite forces. The square of 1e-20 lies below the normal range of a
        // float, which a normalising step would have to survive.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i], c.force[i], 1e-5f) << c.d.x << "," << c.d.y << "," << c.d.z;
    }

    Load();
    const quill::GameObject* node = Boss003().m_projectileSpawner.Get()->m_projectileSpawnNode.Get();
    // The vector runs from the spawn node to the character. Swapping the operands would turn the
    // throw away from the target.
    const quill::Vec3 d = Position() - node->GetTransform().Position();
    const quill::Vec3 expected = PuzzleBoss003Manager::ProjectileForce(d);
    EXPECT_NEAR(glm::distance(Boss003().CalculateProjectileForce(), expected), 0.0f, 1e-5f);
}

// The level's ball, thrown from a hand 1.2 above the walker's feet, comes down on a walker in the open across
// the arena's distances, and a wall 2 high between the two stops it.
TEST_F(Boss003Test, TheThrownBallReachesAWalkerInTheOpenButNotBehindAWall) {
    struct Case {
        float distance;
        bool wall, killed;
    } cases[] = {{3.0f, false, true}, {6.0f, false, true}, {9.0f, false, true}, {6.0f, true, false},
                 {11.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.wall ? " behind a wall" : " in the open"));
        // Each case loads the level again, so a death or a wall from the case before does not
        // carry over.
        Load();
        Player()->GetGameObject().SetTag("Player");
        StartPlay();
        if (c.wall) {
            quill::GameObject* wall = quill::GameObject::Create("Wall");
            // The wall stands at 0.4 of the distance from the origin towards the thrower, for
            // example at z = -2.4 for 6 m. Its centre at height 1 and its size of 2 make it reach
            // from the floor to a height of 2.
            wall->GetTransform().SetPosition({0.0f, 1.0f, -c.distance * 0.4f});
            wall->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(4.0f, 2.0f, 0.6f);
        }
        ProjectileSpawner& spawner = *Boss003().m_projectileSpawner.Get();
        // Replaces the launcher ball of the arena with the ball whose flight is under test; this
        // must come before the shot.
        spawner.m_projectilePrefab = quill::TemplateRef("Boss_RoamingBall");
        const quill::Vec3 feet = Position();
        // The node has to be moved before the force is calculated, because the force is measured
        // from it. At 6 m the vector is (0, -1.2, 6), which gives a force of about (0, 2.12,
        // 5.64).
        spawner.m_projectileSpawnNode.Get()->GetTransform().SetPosition(feet + quill::Vec3(0.0f, 1.2f, -c.distance));
        spawner.ShootWithForce(Boss003().CalculateProjectileForce());
        Seconds(2.0);
        // A kill is read from the game state: leaving Ingame within the 2 s of flight counts as
        // the character's death.
        EXPECT_EQ(Manager()->GameState != GameState::Ingame, c.killed);
    }
}

TEST_F(Boss003Test, AStationOutsideTheListIsLoggedAndChangesNothing) {
    m_stations = 2;
    Load();
    // Starting from station 1 makes a wrongly accepted index visible, even one that falls back to
    // station 0.
    Boss003().SetBossTargetPerIndex(1);
    // The indices are the first one past the end, one below zero and one far outside. The log is
    // cleared for each, so exactly one error must come from each call.
    for (int index : {2, -1, 7}) {
        log.clear();
        Boss003().SetBossTargetPerIndex(index);
        EXPECT_EQ(ErrorCount(), 1) << index;
        EXPECT_TRUE(LoggedContaining("SetBossTargetPerIndex: no station " + std::to_string(index))) << index;
        EXPECT_EQ(TargetStation(), 1) << index;
    }
}

// A second Initialize must not repeat the message. The 15 s after the start delay give a boss that
// roams despite the missing station time to show itself by a throw.
TEST_F(Boss003Test, WithOneStationItLogsOnceAndStaysPut) {
    m_stations = 1;
    Load();
    StartPlay();
    Boss003().Initialize();
    Boss003().Initialize();
    StepCountingShots(static_cast<int>((PuzzleBoss003Manager::kStartDelay + 15.0) / kDt));
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(LoggedContaining("PuzzleBoss003Manager.m_bossPositions: PuzzleBoss003Manager needs 2 stations, has 1"));
    EXPECT_FALSE(Boss003().IsRoaming());
    EXPECT_EQ(Projectiles(), 0);
}

// The finish switches touch off for 3 s, lowers and frees the goal and hides the rope; a second way in, at
// once or afterwards, does none of it again, and hits after it are ignored.
TEST_F(Boss003Test, TheFightFinishesOnceWhicheverWayItIsReachedTwice) {
    enum class Way { FinishTwice, DeathThenFinish, FinishThenHits };
    for (Way way : {Way::FinishTwice, Way::DeathThenFinish, Way::FinishThenHits}) {
        SCOPED_TRACE(static_cast<int>(way));
        log.clear();
        Load();
        StartPlay();
        Boss003().Initialize();
        Seconds(1.0);
        if (way == Way::DeathThenFinish) {
            // The hits go through the manager, as later hits do too, so the death and the ignored
            // hits are tested at the same entrance.
            for (int i = 0; i < 3; ++i) Boss003().GetHit();
            EXPECT_TRUE(Body().IsDead());
            Seconds(1.1);  // the body's death callbacks come 1 s after its death
        } else {
            Boss003().Finish();
            if (way == Way::FinishTwice) Boss003().Finish();
        }
        ASSERT_TRUE(Boss003().IsFinished());
        Step(1, kDt);
        EXPECT_FALSE(TouchEnabled());
        quill::Animation* animation = goal.Get()->GetComponent<quill::Animation>();
        EXPECT_TRUE(animation->IsPlaying("Level_GoalLower"));
        // In the direct cases this stops about 2.8 s into the 3 s hold. After a death the finish
        // began about 0.1 s earlier, so it stops near 2.9 s; the further 0.3 s passes the end in
        // both.
        Seconds(PuzzleBoss003Manager::kFinishHold - 0.2);
        EXPECT_FALSE(TouchEnabled()) << "still within the finish";
        Seconds(0.3);
        EXPECT_TRUE(TouchEnabled());
        EXPECT_FALSE(rope.Get()->ActiveSelf());
        // The goal must have left its holder by now, and the lowering clip must have ended, or the
        // later check for a second lowering would prove nothing.
        EXPECT_EQ(goal.Get()->GetTransform().Parent(), nullptr);
        EXPECT_FALSE(animation->IsPlaying());

        // The second way in.
        if (way == Way::FinishThenHits)
            for (int i = 0; i < 3; ++i) Boss003().GetHit();
        else
            Boss003().Finish();
        Step(2, kDt);
        EXPECT_TRUE(TouchEnabled());
        EXPECT_FALSE(animation->IsPlaying()) << "the goal is not lowered again";
        if (way == Way::FinishThenHits) {
            EXPECT_FALSE(Body().IsDead()) << "hits after the finish are ignored";
        }
        EXPECT_EQ(ErrorCount(), 0);
    }
}

TEST(Boss003ContentCheckTest, EachBrokenRigIsNamedWithItsFileObjectAndField) {
    namespace fs = std::filesystem;
    using nlohmann::json;
    // The process id keeps test runs going on at the same time out of each other's folder; the
    // removal that follows clears what an earlier run with the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("quill_boss003_check_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "scenes");
    fs::create_directories(folder / "clips");
    std::ofstream(folder / "clips/Lower.json") << R"({"length": 1, "curves": []})";
    // A sound rig named `name`: body, two stations, deadly trigger, launcher and goal; `broken` overrides fields.
    const auto rig = [](const std::string& name, const json& broken) {
        const auto at = [&](const std::string& path) { return name + "/" + path; };
        json fields = {{"type", "PuzzleBoss003Manager"}, {"m_bossAI", at("Body")},
                       {"m_bossPositions", {at("A"), at("B")}}, {"m_bossDeathTrigger", at("Body/Deadly")},
                       {"m_projectileSpawner", at("Body/Launcher")}, {"m_goalAnimator", at("Goal/Hanging")},
                       {"m_goalLowerDown", "@clip/Lower"}, {"m_goalGameObject", at("Goal/Hanging")},
                       {"m_rope", at("Goal/Rope")}};
        // A string is taken as a path inside the rig and gets the rig's name in front, so
        // "Goal/Rope/Under" becomes "UnderRope/Goal/Rope/Under". Null and arrays are stored as
        // given, which is why the one-station list spells out its full path.
        for (const auto& [key, value] : broken.items()) fields[key] = value.is_string() ? json(at(value)) : value;
        json object = json::parse(R"({"children": [
            {"name": "Body", "components": [{"type": "NavMeshAgent"}, {"type": "EnemyFollower"}],
             "children": [{"name": "Deadly"}, {"name": "Launcher", "components": [
                 {"type": "ProjectileSpawner", "m_shootInterval": 5}]}]},
            {"name": "A"}, {"name": "B"},
            {"name": "Goal", "children": [{"name": "Rope", "children": [{"name": "Under"}]},
                                          {"name": "Hanging", "components": [{"type": "Animation"}]}]}]})");
        object["name"] = name;
        // Written as an explicit array because an object's components are a list, even when it has
        // a single entry.
        object["components"] = json::array({fields});
        return object;
    };
    json broken = json::object();
    json objects = json::array();
    // The sound rig must add no message to the result. Without it, a check that complained about
    // correct rigs could go unnoticed.
    objects.push_back(rig("Sound", broken));
    broken = json::object();
    broken["m_bossPositions"] = json::array({"OneStation/A"});
    objects.push_back(rig("OneStation", broken));
    broken = json::object();
    broken["m_bossAI"] = nullptr;
    broken["m_rope"] = nullptr;
    objects.push_back(rig("NoBody", broken));
    broken = json::object();
    broken["m_goalGameObject"] = "Goal/Rope/Under";
    objects.push_back(rig("UnderRope", broken));
    json scene = json::object();
    scene["objects"] = objects;
    std::ofstream(folder / "scenes/Gym.json") << scene.dump();
    std::vector<std::string> errors;
    {
        quill::ContentLibrary library(folder);
        // Messages about other components are dropped, so the expected list depends on the
        // manager's own checks alone.
        for (const quill::ContentError& e : library.CheckAll())
            if (e.ToString().find("PuzzleBoss003Manager") != std::string::npos) errors.push_back(e.ToString());
    }
    fs::remove_all(folder);
    const std::vector<std::string> expected = {
        "scenes/Gym.json: OneStation: PuzzleBoss003Manager.m_bossPositions: PuzzleBoss003Manager needs 2 stations, "
        "has 1",
        "scenes/Gym.json: NoBody: PuzzleBoss003Manager.m_bossAI: PuzzleBoss003Manager needs the boss's EnemyFollower",
        "scenes/Gym.json: NoBody: PuzzleBoss003Manager.m_rope: PuzzleBoss003Manager needs the goal's rope object",
        "scenes/Gym.json: UnderRope: PuzzleBoss003Manager.m_goalGameObject: the goal hangs below m_rope; hiding the "
        "rope would hide the goal",
    };
    // The comparison covers order and number as well as text, so an additional message or a
    // changed order of checks fails too.
    EXPECT_EQ(errors, expected);
}

}  // namespace
}  // namespace game::test
