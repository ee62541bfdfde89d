// The autoplay bot on small levels built in C++: it walks a route on open ground planting every foot where it
// predicted, also on a belt that carries it along, dashes across a gap when the route says so, carries an item
// to a delivery point, waits out a cycling hazard, rides a moving platform, and gives up with a report naming the waypoint when the route
// can't be walked, instead of walking off the edge, into a hazard or a wall, or running on forever.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/bot/BotPlayer.h"
#include "game/bot/BotRoute.h"
#include "game/character/WalkerFixture.h"
#include "game/level/CarriableObject.h"
#include "game/level/DeathObject.h"
#include "game/level/PushObjectsOnArea.h"
#include "game/level/StaticObject.h"
#include "game/level/TriggerEvent.h"
#include "game/level/TriggerableObject.h"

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
                if (w.m_action == Action::WaitActive) w.m_object = lamp;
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

// A raft tagged "MovingGround" shuttles over a three-metre gap, pausing at each end: the bot waits on the edge
// for it, steps on, rides it across (the walker goes with the raft, so every foothold is predicted with its
// motion) and steps off onto the far ground, never into the gap.
TEST_F(BotPlayerTest, RidesAMovingPlatformAcrossAGap) {
    quill::Ref<quill::GameObject> raft;
    m_scene = [&](BotRoute&) {
        Ground("FarGround", quill::Vec3(0, 0, 12.0f), quill::Vec3(6, 1, 6));  // z from 9 to 15
        raft = Ground("Raft", quill::Vec3(0, 0, 4.0f), quill::Vec3(2, 1, 2), "MovingGround");
    };
    const std::vector<BotWaypoint> route{Waypoint("Edge", {0, 0, 2.4f}), Waypoint("FarSide", {0, 0, 11.0f})};
    Play(route, 12.0f);
    // At the near edge (z 4) for 1 s, 2.5 s to the far edge (z 8), 1 s there, 2.5 s back.
    constexpr int kWait = 60, kMove = 150, kCycle = 2 * (kWait + kMove);
    bool rode = false;
    for (int i = 0; i < 60 * 60 && !bot->Finished() && bot->Waypoint() < route.size(); ++i) {
        const int t = i % kCycle;
        const float along = t < kWait                ? 0.0f
                            : t < kWait + kMove      ? static_cast<float>(t - kWait) / kMove
                            : t < 2 * kWait + kMove  ? 1.0f
                                                     : 1.0f - static_cast<float>(t - 2 * kWait - kMove) / kMove;
        raft.Get()->GetTransform().SetPosition(quill::Vec3(0, -0.5f, 4.0f + 4.0f * along));
        Step(1, kDt);
        ASSERT_NE(Manager()->GameState, GameState::WaitingForRevive) << "fell at " << i << " frames, at z " << Position().z;
        rode = rode || Player()->GetGameObject().GetTransform().Parent() == &raft.Get()->GetTransform();
    }
    ASSERT_FALSE(bot->Finished()) << bot->GetOutcome().report;
    EXPECT_EQ(bot->Waypoint(), route.size());
    EXPECT_TRUE(rode) << "the only way over is the raft";
    EXPECT_LT(bot->MaxFootholdError(), 0.01f);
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
