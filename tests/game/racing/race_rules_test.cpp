// Laps through the goal line and the midpoint (in a loaded level, cars moved through trigger volumes), death
// zones, a computer car's speed by its distance to the player, and its shove on contact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/RacingLevelData.h"
#include "game/racing/AICar.h"
#include "game/racing/RacingDeathTrigger.h"
#include "game/racing/RacingGoalTrigger.h"
#include "engine/navigation/NavMeshSurface.h"
#include "RaceFixture.h"

namespace game::test {
namespace {

// Volumes along +x, away from where the cars wait: the goal at x 50, the midpoint at 100, a death zone at 150.
class RaceRulesTest : public RaceFixture {
protected:
    // The scene is set up through extraRace, so it is built after the player car on loading, and
    // aiCar is null until then.
    RaceRulesTest() {
        extraRace = [this] {
            quill::GameObject::Create("RaceData")->AddComponent<RacingLevelData>()->Laps = 3;
            Box("Goal", {50.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 20.0f}, true)->AddComponent<RacingGoalTrigger>();
            Box("Mid", {100.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 20.0f}, true)->AddComponent<RacingGoalTrigger>()->m_type =
                RacingGoalTrigger::Type::Midpoint;
            Box("Water", {150.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 20.0f}, true)->AddComponent<RacingDeathTrigger>();
            quill::GameObject* ai = quill::GameObject::Create("AI");
            ai->SetTag("AICar");
            ai->GetTransform().SetPosition({0.0f, 0.0f, 40.0f});
            auto* rb = ai->AddComponent<quill::Rigidbody>();
            // Kinematic, so neither gravity nor contacts move the computer car; it goes only where
            // Cross or a test teleports it.
            rb->m_isKinematic = true;
            ai->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(1.0f);
            aiCar = ai->AddComponent<Car>();
        };
    }
    // Puts a car into a volume for a few frames and back to the waiting place.
    void Cross(quill::GameObject& object, float x, float z) {
        // The steps inside the volume let the trigger report the entry, and those at x 0 let the
        // car leave it, so that the next Cross counts as a new entry. The car goes back to the z
        // it was given, so after its first crossing the computer car waits at z 5, no longer at
        // 40.
        auto* rb = object.GetComponent<quill::Rigidbody>();
        rb->Teleport({x, 0.5f, z}, quill::Quat(1, 0, 0, 0));
        Step(3, kDt);
        rb->Teleport({0.0f, 0.5f, z}, quill::Quat(1, 0, 0, 0));
        Step(3, kDt);
    }
    Car* aiCar = nullptr;
};

TEST_F(RaceRulesTest, LapsNeedTheMidpointAndOnlyThePlayersCountForTheRace) {
    Load();
    // Without gravity the car isn't pulled down from the height of 0.5 at which Cross places it.
    playerCar->GetGameObject().GetComponent<quill::Rigidbody>()->m_useGravity = false;
    quill::GameObject& player = playerCar->GetGameObject();
    quill::GameObject& ai = aiCar->GetGameObject();
    // Inside this test the name Step means this struct and hides the fixture's method, so frames
    // can be advanced only through helpers such as Cross. A car's Lap starts at -1, its first goal
    // crossing makes it 0, and later ones count only after the midpoint. The manager's lap is the
    // player's plus one and ignores the computer car.
    struct Step {
        const char* what;
        quill::GameObject* car;
        float x;
        int carLap, aiLap, managerLap;
    } steps[] = {
        {"start crossing", &player, 50, 0, -1, 1},
        {"back over the line", &player, 50, 0, -1, 1},
        {"computer start", &ai, 50, 0, 0, 1},
        {"midpoint", &player, 100, 0, 0, 1},
        {"first lap", &player, 50, 1, 0, 1 + 1},
        {"computer again, no midpoint", &ai, 50, 1, 0, 2},
        {"computer midpoint", &ai, 100, 1, 0, 2},
        {"computer lap", &ai, 50, 1, 1, 2},
        {"midpoint", &player, 100, 1, 1, 2},
        {"second lap", &player, 50, 2, 1, 3},
    };
    for (const auto& s : steps) {
        // The two cars use different z values so that they don't land on each other; the volumes
        // are 20 deep in z and take in both.
        Cross(*s.car, s.x, s.car == &player ? 0.0f : 5.0f);
        EXPECT_EQ(car->Lap, s.carLap) << s.what;
        EXPECT_EQ(aiCar->Lap, s.aiLap) << s.what;
        EXPECT_EQ(Manager()->Lap, s.managerLap) << s.what;
    }
    // The player has completed two of three laps here, so the race must still be running.
    EXPECT_NE(Manager()->GameState, GameState::LevelEnd);
    Cross(player, 100, 0);
    Cross(player, 50, 0);  // the fourth crossing of three laps
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    std::vector<int> laps;
    for (const auto& e : Events("lap")) laps.push_back(e["lap"]);
    // One event for each counted crossing by the player, carrying the lap number that it starts.
    // The repeated start crossing and the computer car's laps leave none.
    EXPECT_EQ(laps, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RaceRulesTest, ADeathZoneSendsThePlayerCarBackButNotAComputerCar) {
    Load();
    playerCar->OnGameStart();
    // The computer car goes in first, so an empty respawn list can be checked before the player
    // car adds its own entry.
    aiCar->GetGameObject().GetComponent<quill::Rigidbody>()->Teleport({150.0f, 0.5f, 0.0f}, quill::Quat(1, 0, 0, 0));
    Step(3, kDt);
    EXPECT_TRUE(Events("respawn").empty());
    Body()->Teleport({150.0f, 0.5f, 0.0f}, quill::Quat(1, 0, 0, 0));
    Step(3, kDt);
    const auto respawns = Events("respawn");
    ASSERT_EQ(respawns.size(), 1u);
    EXPECT_EQ(respawns[0]["cause"], "death_zone");
    // No checkpoint was saved, so the car returns to its start at x 0.
    EXPECT_NEAR(CarPosition().x, 0.0f, 0.1f);
}

TEST(AICarSpeed, FullSpeedWithinTheRadiusSixtyPercentBeyond) {
    struct Case {
        // The radius itself counts as beyond: at distance 50 with radius 50 the speed is 10 * 0.6
        // = 6, and a radius of 0 gives 6 even at distance 0.
        float radius, distance, speed;
    } cases[] = {{50, 100, 6}, {50, 20, 10}, {50, 50, 6}, {0, 0, 6}};
    for (const Case& c : cases) {
        AICar ai;
        ai.m_origSpeed = 10.0f;
        ai.m_slowDownRadius = c.radius;
        EXPECT_FLOAT_EQ(ai.SpeedFor(c.distance), c.speed) << c.radius << " " << c.distance;
    }
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// A computer car on a navigation mesh: its start delay, its loop of waypoints, its speed by the player car's
// distance and the slow-down of the player's car on contact.
class AICarTest : public RaceFixture {
protected:
    // The player car is parked in a corner, out of the computer car's way. Even the nearest
    // waypoint, (-10, -10), is about 21 from it, beyond the slow-down radius of 20, so the whole
    // loop is driven at the reduced speed.
    AICarTest() {
        m_floorSize = quill::Vec3(60.0f, 1.0f, 60.0f);
        carStart = quill::Vec3(-25.0f, 0.0f, -25.0f);
        extraRace = [this] {
            quill::GameObject::Create("Nav")->AddComponent<quill::NavMeshSurface>();
            quill::GameObject* o = quill::GameObject::Create("AI");
            o->SetTag("AICar");
            o->GetTransform().SetPosition({0.0f, 0.5f, -10.0f});
            o->AddComponent<quill::SphereCollider>();
            // A second, larger sphere around the solid one; as a trigger it notices the player
            // car's colliders without pushing them.
            auto* trigger = o->AddComponent<quill::SphereCollider>();
            trigger->m_isTrigger = true;
            trigger->m_radius = 5.0f;
            auto* rb = o->AddComponent<quill::Rigidbody>();
            // Leaves only the rotation about y free, so the car can steer but not tip over.
            rb->m_constraints = quill::RigidbodyConstraints::FreezeRotationX | quill::RigidbodyConstraints::FreezeRotationZ;
            auto* agent = o->AddComponent<quill::NavMeshAgent>();
            agent->speed = 5.0f;
            agent->acceleration = 30.0f;
            o->AddComponent<Car>();
            ai = o->AddComponent<AICar>();
            ai->m_delayBeforeStart = 0.5f;
            ai->m_slowDownRadius = 20.0f;
            for (auto [x, z] : {std::pair{10.0f, -10.0f}, {10.0f, 10.0f}, {-10.0f, 10.0f}, {-10.0f, -10.0f}}) {
                quill::GameObject* w = quill::GameObject::Create("Waypoint");
                w->GetTransform().SetPosition({x, 0.0f, z});
                ai->m_waypoints.emplace_back(w->AddComponent<AIWaypoint>());
            }
        };
    }
    AICar* ai = nullptr;
};

TEST_F(AICarTest, ItWaitsItsDelayThenLapsItsWaypointsSlowerFarFromThePlayer) {
    Load();
    car->Acceleration = 0.0f;  // the player's car stays where it is
    Tap();
    // The delay of 0.5 s runs from the tap: at 0.4 s there is no target yet, at 0.6 s it is the
    // first waypoint.
    Seconds(0.4);
    EXPECT_EQ(ai->m_waypointTarget.Get(), nullptr);
    Seconds(0.2);
    EXPECT_EQ(ai->m_waypointTarget.Get(), ai->m_waypoints[0].Get());
    auto* agent = ai->GetGameObject().GetComponent<quill::NavMeshAgent>();
    Step(1, kDt);
    EXPECT_FLOAT_EQ(agent->speed, 3.0f) << "the player's car is 25 away";
    std::vector<int> visited;
    // The frame limit ends the loop if the car gets stuck; the comparison below then fails on the
    // short list.
    for (int frame = 0; frame < 60 * 30 && visited.size() < 5; ++frame) {
        Step(1, kDt);
        // Records the index only when it changes, so the list shows the order of targets, and its
        // fifth entry proves the wrap from 3 back to 0.
        if (visited.empty() || visited.back() != ai->m_currentWaypointIndex) visited.push_back(ai->m_currentWaypointIndex);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 0}));

    const quill::Vec3 at = ai->GetTransform().Position();
    // 2.5 away is inside both the trigger's radius of 5 and the slow-down radius of 20, so this
    // one move tests the contact and the return to full speed.
    Body()->Teleport(at + quill::Vec3(0.0f, -0.5f, 2.5f), quill::Quat(1, 0, 0, 0));
    // Gives the final check a known starting speed: 10, multiplied by the slow-down factor once
    // for the body box and once for each of the four wheels.
    Body()->SetVelocity({0.0f, 0.0f, 10.0f});
    Step(2, kDt);
    EXPECT_FLOAT_EQ(agent->speed, 5.0f) << "the player's car is near";
    // Each of the car's five "Player" colliders entering slows it once.
    EXPECT_NEAR(glm::length(Body()->Velocity()), 10.0f * std::pow(AICar::kPlayerSlowDown, 5.0f), 0.4f);
}

TEST_F(AICarTest, WithoutWaypointsItSaysSoAndStaysPut) {
    Load();
    // Emptied after loading but before the tap, so the car finds no waypoints when its delay runs
    // out.
    ai->m_waypoints.clear();
    car->Acceleration = 0.0f;
    const quill::Vec3 start = ai->GetTransform().Position();
    Tap();
    // Well past the 0.5 s delay, so the car has had its moment to start and still must not have
    // moved.
    Seconds(2.0);
    EXPECT_TRUE(LoggedContaining("AI has no waypoints"));
    EXPECT_EQ(ai->m_waypointTarget.Get(), nullptr);
    EXPECT_NEAR(glm::distance(ai->GetTransform().Position(), start), 0.0f, 0.1f);
}

}  // namespace
}  // namespace game::test
