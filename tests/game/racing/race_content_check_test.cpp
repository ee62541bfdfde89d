// The content check of racing scenes, over objects as built: a slow player car, a computer car without
// waypoints, a race without its data or track, each named with file, object and field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Works on real files: each test gets a fresh content folder, writes its scenes into it and
// compares the complete list of messages from the checker.
class RaceContentCheckTest : public ::testing::Test {
protected:
    RaceContentCheckTest() {
        // The process id keeps test processes running at the same time out of each other's folder.
        // A folder left behind under a reused id is cleared before the new one is made.
        m_folder = fs::temp_directory_path() / ("quill_race_check_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "templates");
        fs::create_directories(m_folder / "scenes");
        Write("templates/Kart.json", R"({"components": [
            {"type": "Rigidbody"}, {"type": "Car", "MaxSpeed": 25}, {"type": "PlayerCar"}]})");
    }
    ~RaceContentCheckTest() override { fs::remove_all(m_folder); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // library reads it. A failed open goes unnoticed here, so the subfolder must exist already.
    void Write(const std::string& file, const std::string& text) { std::ofstream(m_folder / file) << text; }
    std::vector<std::string> Errors() {
        quill::ContentLibrary library(m_folder);
        std::vector<std::string> out;
        for (const quill::ContentError& e : library.CheckAll()) out.push_back(e.ToString());
        // Sorting frees the expected list from the order in which the checker visits files and
        // objects.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path m_folder;
};

TEST_F(RaceContentCheckTest, EachBrokenRaceIsNamedWithItsFileObjectAndField) {
    // Slow lowers the template's MaxSpeed from 25 to exactly 10, which is still refused because
    // the speed must be above 10. The template's Car has no m_spline, the scene has no
    // RacingLevelData and Bot has no waypoints, which makes four errors.
    Write("scenes/Bad.json", R"({"objects": [
        {"name": "Systems", "components": [{"type": "GameManager"}]},
        {"template": "Kart", "overrides": {"name": "Slow", "components": {"Car": {"MaxSpeed": 10}}}},
        {"name": "Bot", "components": [{"type": "Car"}, {"type": "AICar"}]}]})");
    // The counterpart with everything in place. It has to add no message at all, which the
    // comparison of the full list below also proves.
    Write("scenes/Good.json", R"({"objects": [
        {"name": "Systems", "components": [{"type": "GameManager"}, {"type": "RacingLevelData"}]},
        {"name": "Track", "components": [{"type": "SplinePath", "closed": true,
                                          "points": [[0,0,0],[10,0,0],[10,0,10]]}]},
        {"name": "Kart", "components": [
            {"type": "Rigidbody"},
            {"type": "SplineFollower", "path": {"object": "Track", "component": "SplinePath"}, "projectOnly": true},
            {"type": "Car", "MaxSpeed": 25, "m_spline": {"object": "Kart", "component": "SplineFollower"}},
            {"type": "PlayerCar"}]},
        {"name": "Wp", "components": [{"type": "AIWaypoint"}]},
        {"name": "Bot", "components": [{"type": "Car"}, {"type": "AICar", "m_waypoints": [{"object": "Wp", "component": "AIWaypoint"}]}]}]})");
    const std::vector<std::string> errors = Errors();
    // Must be kept in sorted order to match Errors(). The missing spline of Slow is reported under
    // Systems, the object that holds the GameManager.
    const std::vector<std::string> expected = {
        "scenes/Bad.json: Bot: AICar.m_waypoints: a computer car needs a loop of waypoints to drive",
        "scenes/Bad.json: Slow: Car.MaxSpeed: a player car's MaxSpeed must be above 10, or the stuck check respawns "
        "it all the time",
        "scenes/Bad.json: Systems: Car.m_spline: the player car Slow needs a spline follower on the track's "
        "SplinePath (m_spline), for its progress",
        "scenes/Bad.json: Systems: RacingLevelData: a racing scene (it has a PlayerCar) needs a RacingLevelData",
    };
    EXPECT_EQ(errors, expected);
}

}  // namespace
}  // namespace game::test
