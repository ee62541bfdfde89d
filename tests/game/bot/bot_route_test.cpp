// The content check of bot routes, over the scene as built: the rules a route's fields can't express by their
// types alone, each named with file, object and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"

namespace game::test {
namespace {

// Feeds broken and valid bot routes through the content library's scene check and compares the
// complete list of messages, then runs the library's whole check over the game's own content. The
// first test writes a template and a scene as JSON through the fixture, so each rule is provoked
// by a known field. The second reads the source content directory directly and expects no errors.
class BotRouteCheckTest : public quill::test::ContentFixture {};

TEST_F(BotRouteCheckTest, ReportsEachBrokenRuleWithFileObjectAndField) {
    // The template must be written before the scene is checked, because Level/Lid gets its
    // CarriableObject only from here. That lets "Take" pass the PickUp rule that "Grab" breaks
    // with the bare Lamp.
    Write("templates/Lid.json", R"({"name": "Lid", "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "isTrigger": true},
        {"type": "CarriableObject"}]})");
    // Waypoints 0, 5, 7, 9 and 11 are valid and must stay silent. "Jump" differs from its
    // m_towards only in height, (1, 0, 1) to (1, 2, 1), and is still reported, so a dash needs a
    // horizontal direction; "Leap" has one and passes. "Drop" shows that Deliver needs no
    // m_object.
    Write("scenes/Level.json", R"({"objects": [{"name": "Level", "children": [
        {"name": "Lamp"},
        {"template": "Lid"},
        {"name": "Route", "components": [{"type": "BotRoute", "m_stuckTime": 0, "m_allowedRevives": 5,
         "m_waypoints": [
            {"m_name": "A", "m_position": [0, 0, 1]},
            {"m_name": "A", "m_position": [0, 0, 2]},
            {"m_position": [0, 0, 3], "m_radius": -1},
            {"m_name": "Wait", "m_action": "WaitTrigger"},
            {"m_name": "Jump", "m_action": "Dash", "m_position": [1, 0, 1], "m_towards": [1, 2, 1]},
            {"m_name": "Leap", "m_action": "Dash", "m_towards": [0, 0, 4]},
            {"m_name": "Rest", "m_action": "StandStill"},
            {"m_name": "Fine", "m_action": "StandStill", "m_seconds": 2},
            {"m_name": "Grab", "m_action": "PickUp", "m_object": "Level/Lamp"},
            {"m_name": "Take", "m_action": "PickUp", "m_object": "Level/Lid"},
            {"m_name": "Burner", "m_action": "WaitClear"},
            {"m_name": "Drop", "m_action": "Deliver"},
            {"m_name": "Lure", "m_action": "WaitHit", "m_object": "Level/Lamp"},
            {"m_name": "Lane", "m_action": "WaitShot"},
            {"m_name": "Bait", "m_action": "WaitNear"},
            {"m_name": "Near", "m_action": "WaitNear", "m_object": "Level/Lamp", "m_distance": 0}]}]},
        {"name": "Empty", "components": [{"type": "BotRoute"}]}]}]})");
    std::vector<std::string> lines;
    for (const quill::ContentError& e : Library().CheckScene("Level")) lines.push_back(e.ToString());

    const std::string at = "scenes/Level.json: Level/Route: BotRoute.";
    // Order matters: the route's own fields come first, then waypoints by zero-based index, then
    // the next object. Inserting a waypoint shifts every later index here. Waypoint 2 yields two
    // lines, so one error doesn't end the check of that waypoint.
    const std::vector<std::string> expected{
        at + "m_stuckTime: expected a number of seconds above 0",
        at + "m_allowedRevives: expected 0 to 3 (a level allows three revives)",
        at + "m_waypoints[1].m_name: the name \"A\" is used by an earlier waypoint",
        at + "m_waypoints[2].m_name: every waypoint needs a name, so that reports can point at it",
        at + "m_waypoints[2].m_radius: expected a distance above 0",
        at + "m_waypoints[3].m_object: the action WaitTrigger needs the object it concerns (m_object)",
        at + "m_waypoints[4].m_towards: a Dash needs the point to dash towards (m_towards), away from the waypoint",
        at + "m_waypoints[6].m_seconds: StandStill needs a number of seconds above 0 (m_seconds)",
        at + "m_waypoints[8].m_object: PickUp needs an object with a CarriableObject, and \"Lamp\" has none",
        at + "m_waypoints[10].m_object: the action WaitClear needs the object it concerns (m_object)",
        at + "m_waypoints[12].m_object: WaitHit needs an object with an EnemyFollower, and \"Lamp\" has none",
        at + "m_waypoints[13].m_object: the action WaitShot needs the object it concerns (m_object)",
        at + "m_waypoints[14].m_object: the action WaitNear needs the object it concerns (m_object)",
        at + "m_waypoints[15].m_distance: WaitNear needs a distance above 0 (m_distance)",
        "scenes/Level.json: Level/Empty: BotRoute.m_waypoints: a route needs at least one waypoint",
    };
    // Comparing whole vectors also catches extra, repeated or reordered messages.
    EXPECT_EQ(lines, expected);
}

TEST(BotRouteContentTest, TheGamesOwnContentPassesTheWholeCheck) {
    quill::ContentLibrary library(QUILL_SOURCE_CONTENT_DIR);
    std::vector<std::string> lines;
    for (const quill::ContentError& e : library.CheckAll()) lines.push_back(e.ToString());
    // Layers is static state that outlives the local library, so it is reset before the next test
    // runs.
    quill::Layers::Reset();
    // Comparing with an empty vector makes a failure print the messages themselves.
    EXPECT_EQ(lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace game::test
