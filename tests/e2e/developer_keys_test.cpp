// The developer-key rule through the executable: the runner's developer tools finish and wipe on `editor` only;
// on a player's desktop window and on phones those keys do nothing, while Y still ends the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

using namespace quill::e2e;

// The shipped content with a level scene holding only the level's state machine, touch input and missions.
class DeveloperKeysTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each TEST_F, so each test edits its own copy of the
    // content and the source directory stays unchanged.
    DeveloperKeysTest() {
        fs::copy(QUILL_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
        WriteScene(content, "Ep001Level004", R"([{"name": "LevelSystems", "components": [
            {"type": "GameManager", "m_dontDestroyOnLoad": false},
            {"type": "UserInput", "m_dontDestroyOnLoad": false},
            {"type": "MissionManager", "m_dontDestroyOnLoad": false}]}])");
    }
    // Plays one run of 3.5 s with the key down at 3.0 and up at 3.1. Platform and key together
    // name the input file and the preference store, so "editor" with "C" uses editorC.db.
    // StoreKept and LastLevelLocked rebuild that name, so call them after Press with the same
    // pair; pressing the same pair twice in one test would reuse the store.
    RunResult Press(const std::string& platform, const std::string& key) {
        const std::string name = platform + key;
        WriteFile(tmp / (name + ".jsonl"), "{\"t\":3.0,\"key\":\"" + key + "\",\"action\":\"down\"}\n{\"t\":3.1,\"key\":\"" +
                                               key + "\",\"action\":\"up\"}\n");
        return RunQuillbrook({"--headless", "--seconds", "3.5", "--content", content.string(), "--prefs",
                              tmp / (name + ".db"), "--platform", platform, "--level", "Ep001Level004", "--input",
                              tmp / (name + ".jsonl"), "--trace", "-"});
    }
    static bool Completed(const RunResult& r) {
        for (const auto& line : r.Trace())
            if (line["event"] == "level_completed") return true;
        return false;
    }
    // Looks for the FinishLevel mission's event, whatever its completed state. It is kept apart
    // from Completed because a level can end without this mission, which is how the tests tell Y
    // from C.
    static bool FinishReported(const RunResult& r) {
        for (const auto& line : r.Trace())
            if (line["event"] == "mission" && line["type"] == "FinishLevel") return true;
        return false;
    }
    // Reopens the store after the game process has exited. The launch key stands for the whole
    // store: if it is gone, the store was wiped.
    bool StoreKept(const std::string& platform, const std::string& key) {
        quill::Log::SetEcho(false);
        auto store = quill::Preferences::Open(tmp / (platform + key + ".db"));
        return store->HasKey("HasLaunchedGameBefore");
    }
    bool LastLevelLocked(const std::string& platform, const std::string& key) {
        quill::Log::SetEcho(false);
        auto store = quill::Preferences::Open(tmp / (platform + key + ".db"));
        // The default of 1 makes a missing entry count as locked, so only a stored 0 reads as
        // unlocked.
        return store->GetInt("LevelDataEp008Level005Locked", 1) != 0;
    }
    TempDir tmp;
    // Must stay declared below tmp: members are initialised in declaration order, and this path is
    // built from tmp.
    fs::path content = tmp.Path() / "content";
};

TEST_F(DeveloperKeysTest, LetterKeysActOnlyOnEditor) {
    struct Case {
        const char* platform;
        bool acts;
    } cases[] = {{"editor", true}, {"desktop", false}, {"android", false}, {"ios", false}};
    // Each key gets its own run and store, so the wipe by K can't affect what is checked for C or
    // Q.
    for (const Case& c : cases) {
        RunResult finish = Press(c.platform, "C");
        ASSERT_EQ(finish.exitCode, 0) << finish.err;
        EXPECT_EQ(Completed(finish), c.acts) << c.platform << ": C";
        EXPECT_EQ(FinishReported(finish), c.acts) << c.platform << ": C";
        RunResult wipe = Press(c.platform, "K");
        ASSERT_EQ(wipe.exitCode, 0) << wipe.err;
        EXPECT_EQ(StoreKept(c.platform, "K"), !c.acts) << c.platform << ": K";
        RunResult unlock = Press(c.platform, "Q");
        ASSERT_EQ(unlock.exitCode, 0) << unlock.err;
        EXPECT_EQ(LastLevelLocked(c.platform, "Q"), !c.acts) << c.platform << ": Q";
    }
}

TEST_F(DeveloperKeysTest, YEndsTheLevelOnEveryKindWithoutTheFinishMission) {
    for (const char* platform : {"editor", "android"}) {
        RunResult r = Press(platform, "Y");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(Completed(r)) << platform;
        EXPECT_FALSE(FinishReported(r)) << platform;
        EXPECT_TRUE(StoreKept(platform, "Y")) << platform;
    }
}

// The second kitchen level as shipped, started by its first touch: on editor, A held for a few frames of play
// completes every mission but leaves the level running, and C then completes it; on a player's desktop and on
// a phone neither those keys nor K and F do anything.
TEST(DeveloperKeysLevelTest, HoldingACompletesTheMissionsAndCFinishesOnlyOnEditor) {
    TempDir tmp;
    // The touch lasts one frame at 60 frames a second: 277/60 = 4.616667 and 278/60 = 4.633333.
    std::string script = "{\"t\":4.616667,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
                         "{\"t\":4.633333,\"pointer\":\"up\",\"x\":540,\"y\":960}\n";
    // Appends a down line and an up line, so calls go in time order to keep the script sorted. A
    // at 6.0 held for 0.1 gives 6.000000 and 6.100000.
    auto press = [&](const char* key, double t, double held) {
        script += "{\"t\":" + std::to_string(t) + ",\"key\":\"" + key + "\",\"action\":\"down\"}\n" +
                  "{\"t\":" + std::to_string(t + held) + ",\"key\":\"" + key + "\",\"action\":\"up\"}\n";
    };
    press("A", 6.0, 0.1);
    press("C", 7.0, 0.05);
    press("F", 7.5, 0.05);
    // K comes last because on editor it wipes the store; the store is therefore checked only for
    // the other platforms.
    press("K", 7.8, 0.05);
    WriteFile(tmp / "keys.jsonl", script);
    for (const char* platform : {"editor", "desktop", "android"}) {
        const std::string prefs = tmp / (std::string(platform) + ".db");
        RunResult r = RunQuillbrook({"--headless", "--seconds", "8.2", "--prefs", prefs, "--platform", platform,
                                     "--level", "Ep001Level002", "--input", tmp / "keys.jsonl", "--trace", "-"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const bool editor = std::string(platform) == "editor";
        // -1 means "never happened": it fails the editor's lower bounds and is what the other
        // platforms must still hold at the end.
        double missionsDone = -1.0, completed = -1.0;
        int done = 0;
        for (const auto& line : r.Trace()) {
            // The short-circuit lets done count only completed missions, and the time is taken at
            // exactly the third.
            if (line["event"] == "mission" && line["completed"] == true && ++done == 3) missionsDone = line["t"];
            if (line["event"] == "level_completed") completed = line["t"];
            EXPECT_NE(line["event"], "death") << platform << ": F fails no level that has ended, nor on a player's kind";
        }
        if (editor) {
            EXPECT_GE(missionsDone, 6.0) << "all three missions by A";
            // A time of 7.0 or later would mean that C, not A, had completed the last mission.
            EXPECT_LT(missionsDone, 7.0);
            EXPECT_GE(completed, 7.0) << "the level only by C";
        } else {
            EXPECT_EQ(done, 0) << platform;
            EXPECT_LT(completed, 0.0) << platform;
            quill::Log::SetEcho(false);
            EXPECT_TRUE(quill::Preferences::Open(prefs)->HasKey("HasLaunchedGameBefore")) << platform << ": K wiped";
        }
    }
}

}  // namespace
