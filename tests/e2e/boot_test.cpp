// The shipped game boots: "Init" to "MainMenu" with the boot log line, and progress kept across launches.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

using namespace quill::e2e;

// The trace goes to stdout, where Trace() keeps just the lines that parse as JSON objects.
TEST(BootTest, BootsFromInitToTheMainMenu) {
    TempDir dir;
    RunResult r = RunQuillbrook({"--headless", "--seconds", "1", "--trace", "-", "--prefs", dir / "prefs.db"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> scenes;
    // Stays -1 when the log line never appears, which is far enough from 0.2 to fail the check
    // below.
    double bootLogAt = -1;
    int errors = 0;
    for (const auto& line : r.Trace()) {
        if (line["event"] == "scene") scenes.push_back(line["name"]);
        if (line["event"] == "log" && line["text"] == "进入游戏-------------") bootLogAt = line["t"];
        if (line["event"] == "log" && line["level"] == "error") ++errors;
    }
    // Comparing whole vectors also fails on a repeated, extra or reordered scene.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Init", "MainMenu"}));
    EXPECT_NEAR(bootLogAt, 0.2, 1.0 / 60.0) << "within one frame of 0.2 s";
    EXPECT_EQ(errors, 0);
}

// Both launches share one store file, and the test opens it in between to read what the first
// wrote and to add a value of its own. The inner scope drops that handle before the second launch
// starts.
TEST(BootTest, ASecondLaunchKeepsWhatTheFirstWrote) {
    TempDir dir;
    const std::string prefs = dir / "prefs.db";
    ASSERT_EQ(RunQuillbrook({"--headless", "--seconds", "0.5", "--prefs", prefs}).exitCode, 0);
    {
        quill::Log::SetEcho(false);
        auto store = quill::Preferences::Open(prefs);
        // The fallback 1 differs from the expected 0, so a key that was never written fails too.
        EXPECT_EQ(store->GetInt("IsNewVersion3", 1), 0);
        EXPECT_EQ(store->GetInt("IsFirstLaunchEver", 1), 0) << "the launch resume cleared it";
        store->SetInt("SCAmount", 321);  // progress made in the first launch
    }
    ASSERT_EQ(RunQuillbrook({"--headless", "--seconds", "0.5", "--prefs", prefs}).exitCode, 0);
    auto store = quill::Preferences::Open(prefs);
    EXPECT_EQ(store->GetInt("SCAmount"), 321);
    EXPECT_EQ(store->GetInt("IsFirstLaunchEver", 1), 0);
}

TEST(BootTest, ALaunchOnALockedStoreRunsOnAndSaysWhatItCouldNotSave) {
    TempDir dir;
    const std::string prefs = dir / "prefs.db";
    quill::Log::SetEcho(false);
    quill::Preferences::Open(prefs);  // an empty store of ours
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &holder), SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until it ends, so the lock
    // spans the whole launch.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    RunResult r = RunQuillbrook({"--headless", "--seconds", "1", "--trace", "-", "--prefs", prefs});
    // Released before the checks, so a failing one can't leave the lock held.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The exit status reports the failed save, while the scenes below show that the game still
    // reached the menu.
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("progress not saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(prefs), std::string::npos) << r.err;
    std::vector<std::string> scenes;
    for (const auto& line : r.Trace())
        if (line["event"] == "scene") scenes.push_back(line["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Init", "MainMenu"})) << "the boot read back its queued writes";
}

}  // namespace
