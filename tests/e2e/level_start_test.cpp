// --level: the boot flow runs, then the level's scene is loaded through the loading screen with the catalogue's
// level as the current one (a challenge scene with none), as the level selection would start it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

using namespace quill::e2e;

// The shipped content plus two level scenes holding only the level's state machine and touch input.
class LevelStartTest : public ::testing::Test {
protected:
    LevelStartTest() {
        fs::copy(QUILL_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
        fs::remove(content / "scenes" / "Ep002Level001.json");  // a catalogue level left without a scene
        const std::string level = R"([{"name": "LevelSystems", "components": [
            {"type": "GameManager", "m_dontDestroyOnLoad": false},
            {"type": "UserInput", "m_dontDestroyOnLoad": false}]}])";
        WriteScene(content, "Ep001Level004", level);
        WriteScene(content, "ChallengeEp001Level003", level);
        WriteFile(tmp / "complete.jsonl", "{\"t\":3.0,\"key\":\"Y\",\"action\":\"down\"}\n{\"t\":3.1,\"key\":\"Y\",\"action\":\"up\"}\n");
    }
    RunResult Start(const std::string& scene) {
        return RunQuillbrook({"--headless", "--seconds", "3.5", "--content", content.string(), "--prefs", tmp / "prefs.db",
                              "--level", scene, "--input", tmp / "complete.jsonl", "--trace", "-"});
    }
    std::vector<std::string> Scenes(const RunResult& r) const {
        std::vector<std::string> scenes;
        for (const auto& line : r.Trace())
            if (line["event"] == "scene") scenes.push_back(line["name"]);
        return scenes;
    }
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
};

TEST_F(LevelStartTest, AStoryLevelStartsAfterTheBootAsTheCurrentLevel) {
    RunResult r = Start("Ep001Level004");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> scenes = Scenes(r);
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes.front(), "Init");
    EXPECT_EQ(scenes.back(), "Ep001Level004");
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "MainMenu"), 0);
    bool completed = false;
    for (const auto& line : r.Trace())
        if (line["event"] == "level_completed") {
            completed = true;
            EXPECT_EQ(line["scene"], "Ep001Level004");
            EXPECT_TRUE(line.contains("stars"));  // a current level has stars to save
        }
    EXPECT_TRUE(completed);
    quill::Log::SetEcho(false);
    auto store = quill::Preferences::Open(tmp / "prefs.db");
    EXPECT_EQ(store->GetInt("LevelDataEp001Level005Locked", 1), 0) << "the next level of the catalogue is unlocked";
}

TEST_F(LevelStartTest, AChallengeSceneStartsWithNoCurrentLevel) {
    RunResult r = Start("ChallengeEp001Level003");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Scenes(r).back(), "ChallengeEp001Level003");
    for (const auto& line : r.Trace())
        if (line["event"] == "level_completed") {
            EXPECT_FALSE(line.contains("stars"));
        }
}

TEST_F(LevelStartTest, UnknownLevelsAndLevelsWithoutASceneAreRefused) {
    struct Case {
        std::string level;
        std::string message;
    };
    for (const Case& c : {Case{"Ep999Level999", "--level: \"Ep999Level999\" is not a level of the catalogue"},
                          Case{"Ep002Level001", "--level: the level \"Ep002Level001\" has no scene in"}}) {
        RunResult r = RunQuillbrook({"--headless", "--frames", "1", "--content", content.string(), "--level", c.level});
        EXPECT_EQ(r.exitCode, 2) << c.level;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("[error]"), std::string::npos) << "nothing else goes wrong on the way: " << r.err;
    }
}

// A level whose scene cannot load fails before the run (as --scene does), naming the file, instead of leaving the
// run on the loading screen.
TEST_F(LevelStartTest, ALevelWhoseSceneCannotLoadExitsWithThree) {
    WriteFile(content / "scenes" / "Ep001Level004.json", "{\"objects\": [{\"name\": \"A\", \"position\": [1, 2]}]}");
    RunResult r = Start("Ep001Level004");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("scenes/Ep001Level004.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the level \"Ep001Level004\" couldn't be loaded"), std::string::npos) << r.err;
}

}  // namespace
