// A run killed with SIGKILL while it plays a level that earns progress: the store still opens and nothing it
// held before the kill, nor anything a finished write put there, has gone back.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"

namespace quill::e2e {
namespace {

const fs::path kReplay = fs::path(QUILL_SOURCE_CONTENT_DIR).parent_path() / "tests/e2e/levels/Ep001Level001.jsonl";

struct Progress {
    int stars = 0;          // the first level's stars
    bool nextUnlocked = false;
    int balance = 0;        // sugar cubes
    int plays = 0;
};

// What the store at `path` holds, or nullopt when it doesn't open. (A damaged store is moved aside and an
// empty one starts, which shows as progress gone back.)
std::optional<Progress> ReadProgress(const std::string& path) {
    quill::Log::SetEcho(false);
    std::unique_ptr<quill::Preferences> prefs = quill::Preferences::Open(path);
    if (!prefs) return std::nullopt;
    quill::Preferences::SetCurrent(std::move(prefs));
    const auto& story = game::LevelDefinitions::StoryLevelDefinitions();
    Progress p;
    p.stars = game::SaveData::GetLevelSaveData(story[0]).StarsAchieved;
    p.nextUnlocked = !game::SaveData::GetLevelSaveData(story[1]).Locked;
    p.balance = game::SaveData::GetSCAmount();
    p.plays = game::SaveData::GetLevelPlayCount();
    quill::Preferences::SetCurrent(nullptr);
    return p;
}

TEST(StoreKillTest, AKilledLevelRunLosesNothingTheStoreHeld) {
    TempDir dir;
    const std::string store = dir / "prefs.db";
    auto play = [&](const std::string& killAfter) {
        std::vector<std::string> command{"timeout", "-s", "KILL", killAfter, QUILL_EXECUTABLE, "--headless",
                                         "--level", "Ep001Level001", "--prefs", store, "--input", kReplay.string(),
                                         "--seconds", killAfter == "0" ? "60" : "1e6"};
        if (killAfter == "0") command.erase(command.begin(), command.begin() + 4);  // no time-out: a whole run
        return RunProgram(command);
    };
    // A whole run first: the level won, the next one unlocked, cubes earned.
    ASSERT_EQ(play("0").exitCode, 0);
    std::optional<Progress> before = ReadProgress(store);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->stars, 3);
    ASSERT_TRUE(before->nextUnlocked);

    // Then the same level again, killed at different moments: while loading, while playing, after the win.
    for (const char* killAfter : {"0.05", "0.15", "0.3", "0.6", "1.5"}) {
        SCOPED_TRACE(killAfter);
        const RunResult run = play(killAfter);
        ASSERT_EQ(run.exitCode, 128 + 9) << "the run should still be going when it is killed: " << run.err;
        std::optional<Progress> after = ReadProgress(store);
        ASSERT_TRUE(after) << "the store no longer opens";
        EXPECT_GE(after->stars, before->stars);
        EXPECT_TRUE(after->nextUnlocked);
        EXPECT_GE(after->balance, before->balance);
        EXPECT_GE(after->plays, before->plays);
        before = after;
    }
}

}  // namespace
}  // namespace quill::e2e
