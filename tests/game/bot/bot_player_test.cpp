// The autoplay bot on small levels built in C++: it walks a route on open ground planting every foot where it
// predicted, also on a belt that carries it along and on a box it rides, dashes across a gap when the route says
// so, carries an item to a delivery point, waits out a cycling hazard and the crash of a chaser rolling up behind
// it, and gives up with a report naming the waypoint when the route can't be walked, instead of walking off the
// edge, into a hazard or a wall, or running on forever.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavTestGeometry.h"
#include "engine/navigation/SplineFollower.h"
#include "engine/navigation/SplinePath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/bot/BotPlayer.h"
#include "game/bot/BotRoute.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/EnemyFollower.h"
#include "game/enemies/HitpointData.h"
#include "game/enemies/Projectile.h"
#include "game/enemies/ChaserGeneric.h"
#include "game/level/CarriableObject.h"
#include "game/level/DeathObject.h"
#include "game/level/PushObjectsOnArea.h"
#include "game/level/StaticObject.h"
#include "game/level/TriggerEvent.h"
#include "game/level/TriggerableObject.h"
#include "game/racing/CarKiller.h"

namespace game::test {
namespace {

using Action = BotWaypoint::Action;

BotWaypoint Waypoint(std::string name, quill::Vec3 at, float radius = 0.4f) {
    BotWaypoint w;
    w.m_name = std::move(name);
    w.m_position = at;
    w.m_radius = radius;
    return w;
}

BotWaypoint With(BotWaypoint w, Action action, quill::Vec3 towards = {}, float seconds = 0.0f) {
    w.m_action = action;
    w.m_towards = towards;
    w.m_seconds = seconds;
    return w;
}

// A trigger box across the walking floor (x from -3 to 3), `depth` deep around z.
quill::GameObject* Volume(const std::string& name, float z, float depth) {
    quill::GameObject* o = quill::GameObject::Create(name);
    o->GetTransform().SetPosition(quill::Vec3(0.0f, 0.0f, z));
    auto* box = o->AddComponent<quill::BoxCollider>();
    box->m_isTrigger = true;
    box->m_size = quill::Vec3(6.0f, 1.0f, depth);
    box->m_center = quill::Vec3(0.0f, 0.5f, 0.0f);
    return o;
}
// A deadly strip across the floor.
DeathObject* Flame(float z) { return Volume("Flame", z, 0.8f)->AddComponent<DeathObject>(); }
// A wall across the floor, as the content builds one (a non-kinematic body that the obstacle freezes).
quill::GameObject* Wall(float z) {
    quill::GameObject* o = quill::GameObject::Create("Wall");
    o->GetTransform().SetPosition(quill::Vec3(0.0f, 0.0f, z));
    o->AddComponent<quill::Rigidbody>()->m_useGravity = false;
    auto* box = o->AddComponent<quill::BoxCollider>();
    box->m_size = quill::Vec3(6.0f, 1.0f, 0.4f);
    box->m_center = quill::Vec3(0.0f, 0.5f, 0.0f);
    o->AddComponent<StaticObject>();
    return o;
}

class BotPlayerTest : public WalkerFixture {
protected:
    // The level gets a route; m_scene adds scene objects the route's actions may refer to.
    void Play(std::vector<BotWaypoint> waypoints, float stuckTime = 3.0f) {
        m_extraScene = [this, waypoints, stuckTime] {
            if (m_farGround) Ground("FarGround", quill::Vec3(0, 0, 6.5f), quill::Vec3(6, 1, 5));
            quill::GameObject* lamp = quill::GameObject::Create("Lamp");
            lamp->SetActive(false);
            auto* route = quill::GameObject::Create("Route")->AddComponent<BotRoute>();
            route->m_waypoints = waypoints;
            for (BotWaypoint& w : route->m_waypoints)
                if (w.m_action == Action::WaitActive || w.m_action == Action::WaitShot) w.m_object = lamp;
            route->m_stuckTime = stuckTime;
            if (m_scene) m_scene(*route);
        };
        Load();
        bot = std::make_unique<BotPlayer>(*runtime);
    }
    // Runs until the bot is done or has reached every waypoint, for at most `seconds`.
    void RunFor(double seconds, size_t waypoints) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !bot->Finished() && bot->Waypoint() < waypoints; ++i)
            Step(1, kDt);
    }

    bool m_farGround = false;
    std::function<void(BotRoute&)> m_scene;  // more of the level, made after the route
    std::unique_ptr<BotPlayer> bot;
};

TEST_F(BotPlayerTest, WalksARouteOnOpenGroundPlantingEveryFootWhereItPredicted) {
    const std::vector<BotWaypoint> route{Waypoint("North", {0, 0, 2.2f}), Waypoint("East", {2.2f, 0, -1.0f}),
                                         Waypoint("West", {-2.2f, 0, -2.0f}), Waypoint("Back", {0, 0, 0})};
    Play(route);
    RunFor(40.0, route.size());
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_EQ(Manager()->GameState, GameState::Ingame) << "no fall on the way";
    EXPECT_GT(bot->Steps(), 20);
    // The motion model: each tap plants the swinging foot where the bot expected it, to a hair.
    EXPECT_LT(bot->MaxFootholdError(), 0.01f);
    // What it did is a script of touches, each pressed for one frame.
    const std::string script = bot->Script();
    EXPECT_NE(script.find("{\"t\":"), std::string::npos);
    EXPECT_NE(script.find("\"pointer\":\"down\",\"x\":540,\"y\":960}"), std::string::npos);
}

TEST_F(BotPlayerTest, DashesAcrossAGapWhenTheRouteSaysSo) {
    m_farGround = true;  // z from 4 to 9, a gap of a metre after the floor's edge at 3
    BotWaypoint edge = Waypoint("Edge", {0, 0, 2.4f});
    edge.m_action = Action::Dash;
    edge.m_towards = quill::Vec3(0, 0, 10);
    const std::vector<BotWaypoint> route{edge, Waypoint("FarSide", {0, 0, 8.0f})};
    Play(route);
    RunFor(30.0, route.size());
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    EXPECT_GT(Position().z, 7.0f);
}

TEST_F(BotPlayerTest, TakesTheRouteUpAgainAfterARevive) {
    const std::vector<BotWaypoint> route{Waypoint("North", {0, 0, 2.2f}), Waypoint("South", {0, 0, -2.2f})};
    Play(route);
    BotRoute* r = runtime->FindFirst<BotRoute>();
    r->m_allowedRevives = 1;
    RunFor(30.0, 1);
    ASSERT_EQ(bot->Waypoint(), 1u);
    Seconds(0.5);
    Player()->Die(PlayerCharacter::DeathCause::Hit);
    Seconds(1.0);
    EXPECT_FALSE(bot->Finished()) << "a revive is allowed: the bot waits for the offer";
    // The revive page's part: the character goes back to its last safe point and waits for a touch.
    Manager()->Revive();
    RunFor(30.0, route.size());
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);

    // A second death is one more than the route allows.
    Player()->Die(PlayerCharacter::DeathCause::Hit);
    Seconds(0.5);
    ASSERT_TRUE(bot->Finished());
    EXPECT_NE(bot->GetOutcome().report.find("revives are used up"), std::string::npos) << bot->GetOutcome().report;
}

TEST_F(BotPlayerTest, CarriesAnItemToTheDeliveryPoint) {
    quill::Ref<CarriableObject> item;
    quill::Ref<TriggerEvent> delivery;
    m_scene = [&](BotRoute& route) {
        quill::GameObject* lid = quill::GameObject::Create("Lid");
        lid->GetTransform().SetPosition(quill::Vec3(1.5f, 0.0f, 1.5f));
        auto* rb = lid->AddComponent<quill::Rigidbody>();
        rb->m_isKinematic = true;
        rb->m_useGravity = false;
        auto* sphere = lid->AddComponent<quill::SphereCollider>();
        sphere->m_isTrigger = true;
        sphere->m_radius = 0.4f;
        sphere->m_center = quill::Vec3(0.0f, 0.5f, 0.0f);
        lid->AddComponent<TriggerableObject>()->m_identifierIndex = 2;
        item = lid->AddComponent<CarriableObject>();
        item.Get()->m_carryOffset = quill::Vec3(0.0f, 1.6f, 0.0f);
        quill::GameObject* point = quill::GameObject::Create("Delivery");
        point->GetTransform().SetPosition(quill::Vec3(-1.5f, 0.0f, -1.5f));
        auto* box = point->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = quill::Vec3(1.2f, 4.0f, 1.2f);
        box->m_center = quill::Vec3(0.0f, 2.0f, 0.0f);
        delivery = point->AddComponent<TriggerEvent>();
        delivery.Get()->m_triggerableByPlayer = false;
        delivery.Get()->m_triggerableObjectIdentifiers = {2};
        delivery.Get()->m_customEvents.resize(1);
        route.m_waypoints[0].m_target = lid;
        route.m_waypoints[0].m_object = lid;
    };
    const std::vector<BotWaypoint> route{With(Waypoint("Lid", {}), Action::PickUp),
                                         With(Waypoint("Drop", {-1.5f, 0, -1.5f}), Action::Deliver)};
    Play(route);
    delivery.Get()->m_customEvents[0].Add(*Player(), "EndCarry");
    bool carried = false;
    for (int i = 0; i < 40 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        Step(1, kDt);
        carried = carried || Player()->CarriesObject();
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(carried);
    EXPECT_TRUE(delivery.Get()->m_activated);
    EXPECT_FALSE(Player()->CarriesObject());
    EXPECT_FALSE(item) << "the delivered item is gone";
}

TEST_F(BotPlayerTest, CrossesABeltPlantingEveryFootWhereItPredicted) {
    quill::Ref<PushObjectsOnArea> belt;
    m_scene = [&](BotRoute&) {
        belt = Volume("Belt", 1.2f, 1.6f)->AddComponent<PushObjectsOnArea>();
        belt.Get()->m_pushForce = quill::Vec3(0.9f, 0.0f, 0.0f);  // sideways, 0.015 a frame
    };
    const std::vector<BotWaypoint> route{Waypoint("Across", {0, 0, 2.6f}), Waypoint("Back", {-1.0f, 0, -1.5f})};
    Play(route);
    bool onBelt = false;
    for (int i = 0; i < 40 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        Step(1, kDt);
        onBelt = onBelt || !belt.Get()->m_objectsInArea.empty();
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(onBelt) << "the route leads over the belt";
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
    EXPECT_LT(bot->MaxFootholdError(), 0.01f);
}

TEST_F(BotPlayerTest, RidesAMovingBoxOverAGapPlantingEveryFootWhereItPredicted) {
    m_farGround = true;  // z from 4 to 9, a gap of a metre after the floor's edge at 3
    quill::Ref<quill::GameObject> box;
    m_scene = [&](BotRoute& route) {
        // A box bridging the gap, sliding from side to side, that the walker rides while it steps across.
        box = Ground("Box", quill::Vec3(0, 0, 3.5f), quill::Vec3(1.4f, 0.3f, 1.2f), "MovingGround");
        box.Get()->AddComponent<quill::Rigidbody>()->m_isKinematic = true;
        route.m_waypoints[0].m_target = box;
    };
    const std::vector<BotWaypoint> route{Waypoint("Box", {}, 0.25f), Waypoint("FarSide", {0, 0, 6.0f})};
    Play(route, 8.0f);
    bool rode = false;
    for (int i = 0; i < 40 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        // 0.6 a second, turning back at 1.5 either side.
        const float t = static_cast<float>(i) * static_cast<float>(kDt) * 0.6f;
        const float x = std::fmod(t, 6.0f) < 3.0f ? std::fmod(t, 6.0f) - 1.5f : 4.5f - std::fmod(t, 6.0f);
        quill::Transform& b = box.Get()->GetTransform();
        b.SetPosition(quill::Vec3(x, b.Position().y, b.Position().z));
        Step(1, kDt);
        rode = rode || Player()->GetGameObject().GetTransform().Parent() == &b;
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(rode) << "the walker stood on the box";
    EXPECT_EQ(Manager()->GameState, GameState::Ingame) << "no fall on the way";
    // The box carries the planted foot along between a touch and the switch, as a belt does.
    EXPECT_LT(bot->MaxFootholdError(), 0.01f);
}

TEST_F(BotPlayerTest, WaitsForAFullHarmlessPhaseOfACyclingHazardAndCrossesUnharmed) {
    quill::Ref<DeathObject> flame;
    m_scene = [&](BotRoute& route) {
        flame = Flame(1.4f);
        route.m_waypoints[0].m_object = &flame.Get()->GetGameObject();
    };
    const std::vector<BotWaypoint> route{With(Waypoint("Burner", {0, 0, 0.0f}), Action::WaitClear),
                                         Waypoint("Across", {0, 0, 2.6f})};
    Play(route);
    // Burning for 1.5 s, then dark for 3 s, over and over, from the start.
    constexpr int kOn = 90, kCycle = 270;
    bool crossedWhileDark = true;
    for (int i = 0; i < 40 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        flame.Get()->GetGameObject().SetActive(i % kCycle < kOn);
        Step(1, kDt);
        ASSERT_NE(Manager()->GameState, GameState::WaitingForRevive) << "burnt at " << i << " frames";
        if (bot->Waypoint() == 1 && Position().z > 1.0f && Position().z < 1.8f)
            crossedWhileDark = crossedWhileDark && i % kCycle >= kOn;
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(crossedWhileDark);
}

TEST_F(BotPlayerTest, WalksThroughADeathVolumeThatHasBeenDisabled) {
    m_scene = [](BotRoute&) { Flame(1.4f)->Disable(); };
    const std::vector<BotWaypoint> route{Waypoint("Across", {0, 0, 2.6f})};
    Play(route);
    RunFor(30.0, route.size());
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_EQ(Manager()->GameState, GameState::Ingame);
}

// A ball fired across the floor along x at z 1.4, from a launcher at its west edge: deadly in flight, harmless
// once it has landed at the east edge. A new one leaves every `period` frames.
class ShotLauncher {
public:
    explicit ShotLauncher(int period) : m_period(period) {
        quill::GameObject* o = quill::GameObject::Create("Launcher");
        o->GetTransform().SetPosition(kFrom);
        m_launcher = o;
    }
    // Moves the balls of frame `frame` (call before stepping it).
    void Frame(int frame) {
        if (frame % m_period == 0) Fire();
        for (auto& ball : m_balls) {
            quill::GameObject* o = ball.Get();
            if (!o) continue;
            quill::Transform& t = o->GetTransform();
            if (t.Position().x < 2.8f) t.SetPosition(t.Position() + quill::Vec3(0.15f, 0.0f, 0.0f));
            else o->GetComponentInChildren<DeathObject>()->Disable();  // it has landed
        }
    }
    quill::GameObject* Launcher() const { return m_launcher.Get(); }
    // Whether a deadly ball is in the lane now.
    bool BallInFlight() const {
        for (const auto& ball : m_balls)
            if (const quill::GameObject* o = ball.Get(); o && o->GetComponentInChildren<DeathObject>()->m_active)
                return true;
        return false;
    }

    static constexpr quill::Vec3 kFrom{-2.9f, 0.0f, 1.4f};

private:
    void Fire() {
        quill::GameObject* ball = quill::GameObject::Create("Ball");
        ball->GetTransform().SetPosition(kFrom + quill::Vec3(0.3f, 0.0f, 0.0f));
        auto* rb = ball->AddComponent<quill::Rigidbody>();
        rb->m_isKinematic = true;
        rb->m_useGravity = false;
        ball->AddComponent<Projectile>()->m_shootOnStart = false;
        quill::GameObject* deadly = quill::GameObject::Create("Deadly", &ball->GetTransform());
        auto* sphere = deadly->AddComponent<quill::SphereCollider>();
        sphere->m_isTrigger = true;
        sphere->m_radius = 0.4f;
        sphere->m_center = quill::Vec3(0.0f, 0.6f, 0.0f);
        deadly->AddComponent<DeathObject>();
        m_balls.emplace_back(ball);
    }
    int m_period;
    quill::Ref<quill::GameObject> m_launcher;
    std::vector<quill::Ref<quill::GameObject>> m_balls;
};

TEST_F(BotPlayerTest, CrossesALineOfFireOnlyAfterAShotHasLanded) {
    std::unique_ptr<ShotLauncher> launcher;
    m_scene = [&](BotRoute& route) {
        launcher = std::make_unique<ShotLauncher>(210);  // a ball every 3.5 s, 0.65 s in flight
        route.m_waypoints[0].m_object = launcher->Launcher();
    };
    const std::vector<BotWaypoint> route{With(Waypoint("BeforeTheLine", {0.5f, 0, 0.0f}), Action::WaitShot, {}, 8.0f),
                                         Waypoint("Across", {0.5f, 0, 2.6f})};
    Play(route);
    bool crossedInFlight = false, crossed = false;
    for (int i = 0; i < 40 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        launcher->Frame(i);
        Step(1, kDt);
        ASSERT_NE(Manager()->GameState, GameState::WaitingForRevive) << "hit at " << i << " frames";
        if (std::abs(Position().z - ShotLauncher::kFrom.z) < 0.5f) {
            crossed = true;
            crossedInFlight = crossedInFlight || launcher->BallInFlight();
        }
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(crossed);
    EXPECT_FALSE(crossedInFlight) << "it crossed while a ball flew along the line";
}

// A ground enemy on the floor's navigation mesh that chases the character from behind its start, and a spill
// across the floor (listed among the enemy's obstacles) between them; the first waypoint's object is the enemy.
quill::Ref<EnemyFollower> ChasingVacuum(BotRoute& route, float groundHalf) {
    quill::Ref<EnemyFollower> enemy;
    quill::test::NavigationFloor(groundHalf);
    quill::GameObject* spill = Volume("Spill", 0.2f, 0.4f);
    quill::GameObject* o = quill::GameObject::Create("Vacuum");
    o->GetTransform().SetPosition(quill::Vec3(0.0f, 0.0f, -2.4f));
    auto* rb = o->AddComponent<quill::Rigidbody>();
    rb->m_isKinematic = true;
    rb->m_useGravity = false;
    auto* body = o->AddComponent<quill::SphereCollider>();
    body->m_isTrigger = true;
    body->m_radius = 0.4f;
    o->AddComponent<quill::NavMeshAgent>();
    auto* hp = o->AddComponent<HitpointData>();
    hp->m_hitpointData.resize(2);
    enemy = o->AddComponent<EnemyFollower>();
    enemy.Get()->m_hitpointData = hp;
    enemy.Get()->m_useDistanceChasing = false;
    enemy.Get()->m_obstacles = {spill->GetComponent<quill::BoxCollider>()};
    quill::GameObject* deadly = quill::GameObject::Create("Deadly", &o->GetTransform());
    auto* sphere = deadly->AddComponent<quill::SphereCollider>();
    sphere->m_isTrigger = true;
    sphere->m_radius = 0.35f;
    deadly->AddComponent<DeathObject>();
    route.m_waypoints[0].m_object = o;
    return enemy;
}

TEST_F(BotPlayerTest, LuresAnEnemyOverItsObstacleAndMovesOnOnlyOnceItIsHit) {
    quill::Ref<EnemyFollower> enemy;
    m_scene = [&](BotRoute& route) { enemy = ChasingVacuum(route, kGroundHalf); };
    const std::vector<BotWaypoint> route{With(Waypoint("BeyondTheSpill", {0, 0, 2.4f}), Action::WaitHit, {}, 20.0f),
                                         Waypoint("Aside", {2.2f, 0, 2.2f})};
    Play(route);
    int hitWhenMovingOn = 99;
    for (int i = 0; i < 40 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        Step(1, kDt);
        ASSERT_NE(Manager()->GameState, GameState::WaitingForRevive) << "caught at " << i << " frames";
        if (bot->Waypoint() == 1 && hitWhenMovingOn == 99)
            hitWhenMovingOn = enemy.Get()->m_hitpointData.Get()->CurrentHitpoint();
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_EQ(hitWhenMovingOn, 0) << "it waited for the enemy's hit on the spill, and no longer";
    EXPECT_FALSE(enemy.Get()->IsDead());
}

TEST_F(BotPlayerTest, StandsUntilAChaserComesNearItsLurePointThenMovesOn) {
    quill::Ref<EnemyFollower> enemy;
    m_scene = [&](BotRoute& route) { enemy = ChasingVacuum(route, kGroundHalf); };
    const quill::Vec3 lure(0.0f, 0.0f, 1.2f);  // beyond the spill, between the enemy and the character
    BotWaypoint wait = With(Waypoint("Lure", {0, 0, 2.4f}), Action::WaitNear, lure, 20.0f);
    wait.m_distance = 0.6f;
    const std::vector<BotWaypoint> route{wait, Waypoint("Aside", {2.2f, 0, 2.2f})};
    Play(route);
    float distanceWhenMovingOn = -1.0f;
    for (int i = 0; i < 30 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        Step(1, kDt);
        ASSERT_NE(Manager()->GameState, GameState::WaitingForRevive) << "caught at " << i << " frames";
        if (bot->Waypoint() == 1 && distanceWhenMovingOn < 0.0f) {
            const quill::Vec3 at = enemy.Get()->GetTransform().Position();
            distanceWhenMovingOn = glm::length(quill::Vec2(at.x - lure.x, at.z - lure.z));
        }
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_GE(distanceWhenMovingOn, 0.0f);
    EXPECT_LE(distanceWhenMovingOn, 0.6f) << "it moved on only once the chaser had reached the lure point";
}

TEST_F(BotPlayerTest, GivesUpNamingTheWaypointWhenTheChaserNeverComesNear) {
    m_scene = [&](BotRoute& route) {
        ChasingVacuum(route, kGroundHalf);
        route.m_waypoints[0].m_object.Get()->GetComponent<EnemyFollower>()->SetActive(false);  // it never moves
    };
    BotWaypoint wait = With(Waypoint("Lure", {0, 0, 2.4f}), Action::WaitNear, {0, 0, 0}, 1.0f);
    wait.m_distance = 0.5f;
    Play({wait});
    RunFor(5.0, 1);
    ASSERT_TRUE(bot->Finished());
    EXPECT_NE(bot->GetOutcome().report.find("\"Lure\""), std::string::npos) << bot->GetOutcome().report;
    EXPECT_NE(bot->GetOutcome().report.find("to come near its lure point"), std::string::npos)
        << bot->GetOutcome().report;
}

TEST_F(BotPlayerTest, RidesABoardAcrossAGapAndStepsOffWhereItStops) {
    // Far ground from z 6 to 11 beyond a 3 m gap; a 1.5 m board waits a second at each side and slides between
    // them in another second, its ends meeting the floor's edge and the far ground's.
    quill::Ref<quill::GameObject> board;
    constexpr float kNear = 3.75f, kFar = 5.25f;
    m_scene = [&](BotRoute& route) {
        Ground("Far", quill::Vec3(0, 0, 8.5f), quill::Vec3(6, 1, 5));
        board = Ground("Board", quill::Vec3(0, 0, kNear), quill::Vec3(2, 0.3f, 1.5f), "MovingGround");
        auto* rb = board.Get()->AddComponent<quill::Rigidbody>();
        rb->m_isKinematic = true;
        rb->m_useGravity = false;
        route.m_waypoints[0].m_target = board.Get();
        route.m_waypoints[0].m_object = board.Get();
    };
    const std::vector<BotWaypoint> route{
        With(Waypoint("Board", {}, 0.5f), Action::Ride, {0, -0.15f, kFar}), Waypoint("FarSide", {0, 0, 8.0f})};
    Play(route, 5.0f);
    constexpr int kCycle = 240;
    auto boardZ = [&](int frame) {
        const int f = frame % kCycle;
        if (f < 60) return kNear;
        if (f < 120) return kNear + (kFar - kNear) * static_cast<float>(f - 60) / 60.0f;
        if (f < 180) return kFar;
        return kFar - (kFar - kNear) * static_cast<float>(f - 180) / 60.0f;
    };
    bool rode = false;
    for (int i = 0; i < 60 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        board.Get()->GetTransform().SetPosition(quill::Vec3(0, -0.15f, boardZ(i)));
        Step(1, kDt);
        ASSERT_NE(Manager()->GameState, GameState::WaitingForRevive) << "fell at " << i << " frames";
        const float z = Position().z;
        rode = rode || (z > 3.3f && z < 5.7f && i % kCycle > 60 && i % kCycle < 120);
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(rode) << "it crossed on the board while the board slid";
    EXPECT_GT(Position().z, 7.0f);
}

TEST_F(BotPlayerTest, NeverStepsIntoATrafficLaneThatWouldCallItsCar) {
    // A lane across the way whose car would drive through: the bot sees the lane, not the hidden car.
    quill::Ref<quill::GameObject> car;
    m_scene = [&](BotRoute&) {
        quill::GameObject* lane = Volume("Lane", 1.6f, 1.0f);
        car = quill::GameObject::Create("Car");
        car.Get()->SetActive(false);
        lane->AddComponent<CarKiller>()->m_car = car.Get();
    };
    const std::vector<BotWaypoint> route{Waypoint("Beyond", {0, 0, 2.6f})};
    Play(route);
    RunFor(30.0, route.size());
    ASSERT_TRUE(bot->Finished());
    EXPECT_NE(bot->GetOutcome().report.find("a traffic lane stands a step ahead"), std::string::npos)
        << bot->GetOutcome().report;
    EXPECT_FALSE(car.Get()->ActiveInHierarchy()) << "no foothold in the lane called the car";
    EXPECT_LT(Position().z, 1.1f);
}

TEST_F(BotPlayerTest, WaitsForAChaserBehindItToCrashAndWalksOnUnharmed) {
    m_floorCentre = quill::Vec3(0.0f, 0.0f, 4.0f);
    m_floorSize = quill::Vec3(6.0f, 1.0f, 14.0f);  // z from -3 to 11
    quill::Ref<ChaserGeneric> chaser;
    m_scene = [&](BotRoute& route) {
        // A deadly pot rolling from behind the start, past it, and off the floor's side, where it crashes.
        auto* lane = quill::GameObject::Create("Lane")->AddComponent<quill::SplinePath>();
        lane->points = {{0, 0, -2.5f}, {0, 0, 1.5f}, {1.6f, 0, 3.5f}, {3.8f, 0, 4.2f}};
        quill::GameObject* pot = quill::GameObject::Create("Pot");
        auto* follower = pot->AddComponent<quill::SplineFollower>();
        follower->path = lane;
        pot->AddComponent<quill::Rigidbody>()->m_isKinematic = true;
        quill::GameObject* body = quill::GameObject::Create("Deadly", &pot->GetTransform());
        auto* deadly = body->AddComponent<quill::SphereCollider>();
        deadly->m_isTrigger = true;
        deadly->m_radius = 0.6f;
        body->AddComponent<DeathObject>();
        quill::GameObject* crash = quill::GameObject::Create("Crash");
        crash->AddComponent<TriggerEvent>();
        chaser = pot->AddComponent<ChaserGeneric>();
        chaser.Get()->followSpeed = 0.9f;
        chaser.Get()->crashTriggerEvent = crash->GetComponent<TriggerEvent>();
        chaser.Get()->chaserDeathCollider = deadly;
        route.m_waypoints[1].m_object = crash;
    };
    const std::vector<BotWaypoint> route{Waypoint("Ahead", {0, 0, 5.5f}),
                                         With(Waypoint("Crashed", {0, 0, 6.0f}, 1.0f), Action::WaitTrigger, {}, 20.0f),
                                         Waypoint("Beyond", {0, 0, 9.0f})};
    Play(route);
    bool released = false, movedOnBeforeTheCrash = false;
    for (int i = 0; i < 60 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        if (!released && Manager()->GameState == GameState::Ingame) {
            chaser.Get()->InitializeFollow();
            released = true;
        }
        Step(1, kDt);
        ASSERT_NE(Manager()->GameState, GameState::WaitingForRevive) << "caught at " << i << " frames";
        movedOnBeforeTheCrash = movedOnBeforeTheCrash || (bot->Waypoint() >= 2 && !chaser.Get()->Crashed());
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(chaser.Get()->Crashed());
    EXPECT_FALSE(movedOnBeforeTheCrash);
}

struct GiveUpCase {
    const char* name;
    bool farGround;
    std::vector<BotWaypoint> route;
    std::vector<const char*> reportMentions;
    void (*scene)() = nullptr;
};

class BotGiveUpTest : public BotPlayerTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(BotGiveUpTest, GivesUpWithAReportNamingTheWaypointAndNeverFalls) {
    m_farGround = GetParam().farGround;
    if (GetParam().scene) m_scene = [](BotRoute&) { GetParam().scene(); };
    Play(GetParam().route);
    RunFor(30.0, GetParam().route.size());
    ASSERT_TRUE(bot->Finished()) << "the bot must give up, not run on";
    EXPECT_FALSE(bot->GetOutcome().completed);
    const std::string& report = bot->GetOutcome().report;
    for (const char* part : GetParam().reportMentions) EXPECT_NE(report.find(part), std::string::npos) << report;
    EXPECT_NE(Manager()->GameState, GameState::WaitingForRevive) << "it gave up instead of stepping off";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, BotGiveUpTest,
    ::testing::Values(
        // The far ground starts a metre past the floor's edge: more than a step, so no way across on foot.
        GiveUpCase{"WaypointOverAGap", true,
                   {Waypoint("Start", {0, 0, 1.0f}), Waypoint("OverTheGap", {0, 0, 5.0f})},
                   {"waypoint 1 \"OverTheGap\"", "no ground within a step"}},
        GiveUpCase{"DashIntoNothing", false,
                   {With(Waypoint("Cliff", {0, 0, 1.0f}), Action::Dash, {0, 0, 10})},
                   {"waypoint 0 \"Cliff\"", "would end over nothing"}},
        GiveUpCase{"WaitForAnObjectThatStaysOff", false,
                   {With(Waypoint("Door", {0, 0, 1.0f}), Action::WaitActive, {}, 1.5f)},
                   {"waypoint 0 \"Door\"", "\"Lamp\" to become active"}},
        GiveUpCase{"WaitForAShotThatNeverComes", false,
                   {With(Waypoint("Lane", {0, 0, 1.0f}), Action::WaitShot, {}, 1.5f)},
                   {"waypoint 0 \"Lane\"", "\"Lamp\" to fire a shot that turns harmless"}},
        GiveUpCase{"DeliverWithNothingCarried", false,
                   {With(Waypoint("Crate", {0, 0, 1.0f}), Action::Deliver)},
                   {"waypoint 0 \"Crate\"", "nothing is carried to deliver"}},
        GiveUpCase{"BurningAcrossTheWay", false,
                   {Waypoint("Beyond", {0, 0, 2.6f})},
                   {"waypoint 0 \"Beyond\"", "a hazard stands a step ahead"},
                   [] { Flame(1.4f); }},
        GiveUpCase{"WallAcrossTheWay", false,
                   {Waypoint("Beyond", {0, 0, 2.6f})},
                   {"waypoint 0 \"Beyond\"", "an obstacle stands a step ahead"},
                   [] { Wall(1.4f); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
