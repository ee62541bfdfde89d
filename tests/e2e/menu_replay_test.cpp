// A recorded play from a fresh store through the executable: boot, the map on its title page, a drag to the
// first episode, level 1 and its details, play, the level walked to its goal with the finishing replay of the
// level (shifted by how much later the menu starts the level than a direct start does), and the level end's
// next-level button back to the map, where level 2 unlocks.
#include <gtest/gtest.h>

#include <cmath>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kReplays = fs::path(__FILE__).parent_path();

// The frame at which `scene` was loaded, or -1.
int SceneFrame(const std::vector<json>& trace, const std::string& scene) {
    for (const json& j : Events(trace, "scene"))
        if (j["name"] == scene) return j["frame"].get<int>();
    return -1;
}

std::vector<json> RunTraced(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
    const std::string trace = dir / (name + ".jsonl");
    args.insert(args.end(), {"--headless", "--prefs", dir / (name + ".db"), "--trace", trace});
    const RunResult run = RunQuillbrook(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadTrace(trace);
}

TEST(MenuReplayTest, FromTheBootThroughTheMapIntoLevelOneAndToItsGoal) {
    TempDir dir;
    const std::string menuPart = (kReplays / "menu_to_ep001level001.jsonl").string();
    constexpr double kFrame = 1.0 / 60.0;

    // How many frames later the map's play button starts the level than a direct start.
    const int viaMenu = SceneFrame(RunTraced(dir, "menu", {"--input", menuPart, "--seconds", "4"}), "Ep001Level001");
    const int direct = SceneFrame(RunTraced(dir, "direct", {"--level", "Ep001Level001", "--seconds", "1"}), "Ep001Level001");
    ASSERT_GT(viaMenu, 0);
    ASSERT_GT(direct, 0);
    const double shift = (viaMenu - direct) * kFrame;

    std::string script = ReadFile(menuPart);
    std::istringstream finish(ReadFile(kReplays / "ep001level001_finish.jsonl"));
    for (std::string line; std::getline(finish, line);) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_object()) continue;
        j["t"] = std::round((j["t"].get<double>() + shift) * 1000.0) / 1000.0;
        script += j.dump() + "\n";
    }
    const std::string input = dir / "play.jsonl";
    WriteFile(input, script);
    std::vector<json> trace = RunTraced(dir, "play", {"--input", input, "--seconds", std::to_string(30.0 + shift)});

    // Fresh install: the title page without arrows and no stars; the drag shows the first episode.
    const std::vector<json> maps = Events(trace, "map");
    ASSERT_GE(maps.size(), 2u);
    EXPECT_EQ(maps[0]["page"], 0);
    EXPECT_EQ(maps[0]["arrowLeft"], false);
    EXPECT_EQ(maps[0]["arrowRight"], false);
    EXPECT_EQ(maps[1]["page"], 1);
    EXPECT_EQ(maps[1]["arrowLeft"], true);
    EXPECT_EQ(maps[1]["arrowRight"], true);
    const std::vector<json> stars = Events(trace, "stars");
    ASSERT_FALSE(stars.empty());
    EXPECT_EQ(stars[0]["stars"], 0);
    EXPECT_EQ(stars[0]["max"], 132);

    std::vector<std::string> clicks;
    for (const json& c : Events(trace, "click")) clicks.push_back(c["object"]);
    EXPECT_EQ(clicks, (std::vector<std::string>{
                          "MainMenuCanvas/LevelSelection/Content/Ep001/Card/Levels/Buttons/LevelButton_Ep001Level001",
                          "MainMenuCanvas/LevelSelection/Content/Ep001/Card/Prewarm/Play"}));
    EXPECT_EQ(SceneFrame(trace, "Ep001Level001"), viaMenu);

    const std::vector<json> completed = Events(trace, "level_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["scene"], "Ep001Level001");
    EXPECT_GE(completed[0].value("stars", 0), 1);

    quill::Log::SetEcho(false);
    quill::Preferences::SetCurrent(quill::Preferences::Open(dir / "play.db"));
    const game::LevelDefinition* next = game::LevelDefinitions::LevelDefinitionsDict().Find("Ep001Level002");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(game::SaveData::GetLevelSaveData(*next).Locked);
    EXPECT_EQ(game::SaveData::GetLastSelectedEpisode(), 1);
    quill::Preferences::SetCurrent(nullptr);

    // Back to the map through the level end's next-level button, once the level scene carries its pages.
    if (ReadFile(fs::path(QUILL_SOURCE_CONTENT_DIR) / "scenes" / "Ep001Level001.json").find("\"LevelUI\"") ==
        std::string::npos)
        GTEST_SKIP() << "the level scene has no level-end page yet: the return to the map is not replayed";
    const double end = completed[0]["t"].get<double>();
    WriteFile(input, script + json{{"t", std::round((end + 3.0) * 1000.0) / 1000.0},
                                   {"tap", "LevelUI/GameOverPage/Content/EndContent/NextLevel"}}.dump() + "\n");
    trace = RunTraced(dir, "return", {"--input", input, "--seconds", std::to_string(end + 6.0)});
    std::vector<int> menuLoads;
    for (const json& j : Events(trace, "scene"))
        if (j["name"] == "MainMenu") menuLoads.push_back(j["frame"].get<int>());
    ASSERT_EQ(menuLoads.size(), 2u);
    std::vector<json> mapsAfter, starsAfter;
    for (const json& j : Events(trace, "map"))
        if (j["frame"].get<int>() > menuLoads[1]) mapsAfter.push_back(j);
    for (const json& j : Events(trace, "stars"))
        if (j["frame"].get<int>() >= menuLoads[1]) starsAfter.push_back(j);
    ASSERT_FALSE(mapsAfter.empty());
    EXPECT_EQ(mapsAfter.front()["page"], 1) << "the map opens on the episode it was left on";
    EXPECT_EQ(mapsAfter.back()["page"], 1) << "the next level is in the same episode: no scroll";
    const std::vector<json> unlocked = Events(trace, "level_unlocked");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0]["scene"], "Ep001Level002");
    ASSERT_FALSE(starsAfter.empty());
    EXPECT_EQ(starsAfter[0]["stars"], completed[0]["stars"]);
}

}  // namespace
