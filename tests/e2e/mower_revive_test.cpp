// The backyard lawn played through the executable from a fresh store: once the mower has crashed at the end of
// its path, the character steps on the rake and dies, takes the sugar-cube revive and still finishes with three
// stars, and the revive, which leaves the crashed mower where it fell, logs no error. The input was recorded by the
// bot on a copy of the scene whose route also walks onto the rake, with one revive allowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kReplays = fs::path(__FILE__).parent_path();

TEST(MowerReviveReplay, ADeathAfterTheMowerCrashedIsRevivedAndTheLevelFinished) {
    TempDir dir;
    RunResult r = RunQuillbrook({"--headless", "--level", "Ep003Level003", "--prefs", dir / "prefs.db", "--input",
                                 kReplays / "ep003level003_mower_revive.jsonl", "--trace", dir / "trace.jsonl",
                                 "--seconds", "32"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> trace = ReadTrace(dir.Path() / "trace.jsonl");

    const size_t crash = FirstEventIndex(trace, "mission", "Defeat_LawnMover");
    const size_t death = FirstEventIndex(trace, "death");
    const size_t revive = FirstEventIndex(trace, "revive");
    const size_t end = FirstEventIndex(trace, "level_completed");
    ASSERT_LT(crash, trace.size()) << "the mower crashed";
    ASSERT_LT(end, trace.size()) << "the level was finished";
    EXPECT_LT(crash, death);
    EXPECT_LT(death, revive);
    EXPECT_LT(revive, end);
    EXPECT_EQ(Events(trace, "death").size(), 1u);
    EXPECT_EQ(Events(trace, "death")[0]["cause"], "Hit");
    EXPECT_EQ(Events(trace, "revive").size(), 1u);
    EXPECT_EQ(trace[end]["stars"], 3);
    EXPECT_EQ(Events(trace, "mission").size(), 4u) << "two dashes, the mower and the finish, each once";
    for (const json& log : Events(trace, "log")) EXPECT_NE(log.value("level", ""), "error") << log.dump();
}

}  // namespace
