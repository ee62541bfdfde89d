// The content check of bot routes: the rules a route's fields can't express by their types alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/bot/BotRoute.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

TEST(BotRouteCheckTest, ReportsEachBrokenRuleWithFileObjectAndField) {
    const fs::path folder = fs::temp_directory_path() / "quillbrook-botroute-check";
    fs::remove_all(folder);
    fs::create_directories(folder / "scenes");
    std::ofstream(folder / "scenes" / "Level.json") << R"({"objects": [{"name": "Level", "children": [
        {"name": "Route", "components": [{"type": "BotRoute", "m_stuckTime": 0, "m_allowedRevives": 5,
         "m_waypoints": [
            {"m_name": "A", "m_position": [0, 0, 1]},
            {"m_name": "A", "m_position": [0, 0, 2]},
            {"m_position": [0, 0, 3], "m_radius": -1},
            {"m_name": "Wait", "m_action": "WaitTrigger"},
            {"m_name": "Jump", "m_action": "Dash"},
            {"m_name": "Rest", "m_action": "StandStill"},
            {"m_name": "Fine", "m_action": "StandStill", "m_seconds": 2}]}]},
        {"name": "Empty", "components": [{"type": "BotRoute"}]}]}]})";
    std::vector<std::string> lines;
    for (const quill::ContentError& e : BotRoute::CheckScenes(folder)) lines.push_back(e.ToString());
    fs::remove_all(folder);

    const std::string at = "scenes/Level.json: Level/Route: BotRoute.";
    const std::vector<std::string> expected{
        at + "m_stuckTime: expected a number of seconds above 0",
        at + "m_allowedRevives: expected 0 to 3 (a level allows three revives)",
        at + "m_waypoints[1].m_name: the name \"A\" is used by an earlier waypoint",
        at + "m_waypoints[2].m_name: every waypoint needs a name, so that reports can point at it",
        at + "m_waypoints[2].m_radius: expected a distance above 0",
        at + "m_waypoints[3].m_object: the action WaitTrigger needs the object it concerns (m_object)",
        at + "m_waypoints[4].m_towards: a Dash needs the point to dash towards (m_towards)",
        at + "m_waypoints[5].m_seconds: StandStill needs a number of seconds above 0 (m_seconds)",
        "scenes/Level.json: Level/Empty: BotRoute.m_waypoints: a route needs at least one waypoint",
    };
    EXPECT_EQ(lines, expected);
}

TEST(BotRouteCheckTest, TheGamesOwnRoutesPass) {
    EXPECT_TRUE(BotRoute::CheckScenes(QUILL_SOURCE_CONTENT_DIR).empty());
}

}  // namespace
}  // namespace game::test
