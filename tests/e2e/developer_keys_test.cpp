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
    DeveloperKeysTest() {
        fs::copy(QUILL_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
        WriteScene(content, "Ep001Level004", R"([{"name": "LevelSystems", "components": [
            {"type": "GameManager", "m_dontDestroyOnLoad": false},
            {"type": "UserInput", "m_dontDestroyOnLoad": false},
            {"type": "MissionManager", "m_dontDestroyOnLoad": false}]}])");
    }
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
    static bool FinishReported(const RunResult& r) {
        for (const auto& line : r.Trace())
            if (line["event"] == "mission" && line["type"] == "FinishLevel") return true;
        return false;
    }
    bool StoreKept(const std::string& platform, const std::string& key) {
        quill::Log::SetEcho(false);
        auto store = quill::Preferences::Open(tmp / (platform + key + ".db"));
        return store->HasKey("HasLaunchedGameBefore");
    }
    bool LastLevelLocked(const std::string& platform, const std::string& key) {
        quill::Log::SetEcho(false);
        auto store = quill::Preferences::Open(tmp / (platform + key + ".db"));
        return store->GetInt("LevelDataEp008Level005Locked", 1) != 0;
    }
    TempDir tmp;
    fs::path content = tmp.Path() / "content";
};

TEST_F(DeveloperKeysTest, LetterKeysActOnlyOnEditor) {
    struct Case {
        const char* platform;
        bool acts;
    } cases[] = {{"editor", true}, {"desktop", false}, {"android", false}, {"ios", false}};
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

}  // namespace
