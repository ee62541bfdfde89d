// The autoplay bot on small levels built in C++: it walks a route on open ground planting every foot where it
// predicted, dashes across a gap when the route says so, and gives up with a report naming the waypoint when
// the route can't be walked, instead of walking off the edge or running on forever.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/bot/BotPlayer.h"
#include "game/bot/BotRoute.h"
#include "game/character/WalkerFixture.h"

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

class BotPlayerTest : public WalkerFixture {
protected:
    // The level gets a route; `objects` adds scene objects the route's actions may refer to.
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

struct GiveUpCase {
    const char* name;
    bool farGround;
    std::vector<BotWaypoint> route;
    std::vector<const char*> reportMentions;
};

class BotGiveUpTest : public BotPlayerTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(BotGiveUpTest, GivesUpWithAReportNamingTheWaypointAndNeverFalls) {
    m_farGround = GetParam().farGround;
    Play(GetParam().route);
    RunFor(30.0, GetParam().route.size());
    ASSERT_TRUE(bot->Finished()) << "the bot must give up, not run on";
    EXPECT_FALSE(bot->GetOutcome().completed);
    const std::string& report = bot->GetOutcome().report;
    for (const char* part : GetParam().reportMentions) EXPECT_NE(report.find(part), std::string::npos) << report;
    EXPECT_NE(Manager()->GameState, GameState::WaitingForRevive) << "it gave up instead of stepping off";
}

BotWaypoint With(BotWaypoint w, Action action, quill::Vec3 towards = {}, float seconds = 0.0f) {
    w.m_action = action;
    w.m_towards = towards;
    w.m_seconds = seconds;
    return w;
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
        GiveUpCase{"CarryNotYetPossible", false,
                   {With(Waypoint("Crate", {0, 0, 1.0f}), Action::Deliver)},
                   {"waypoint 0 \"Crate\"", "not supported"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
