// The car boss level played through the executable from a fresh store: a few steps into the chase, the
// developer key Y beats the boss (its manager runs the death) while the level's state machine completes the
// level in the same frame; the defeat is reported once, the level is completed once and nothing logs an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kReplays = fs::path(__FILE__).parent_path();

TEST(Boss004Replay, TheKeyYDuringTheChaseBeatsTheBossAndCompletesTheLevel) {
    TempDir dir;
    RunResult r = RunQuillbrook({"--headless", "--level", "Boss004", "--prefs", dir / "prefs.db", "--input",
                                 kReplays / "boss004_y_key.jsonl", "--trace", dir / "trace.jsonl", "--seconds", "13"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> trace = ReadTrace(dir.Path() / "trace.jsonl");
    std::vector<json> defeats;
    for (const json& m : Events(trace, "mission"))
        if (m.value("subtype", "") == "Defeat_Boss") defeats.push_back(m);
    ASSERT_EQ(defeats.size(), 1u);
    EXPECT_EQ(defeats[0]["completed"], true);
    EXPECT_EQ(Events(trace, "level_completed").size(), 1u);
    EXPECT_TRUE(Events(trace, "death").empty()) << "the chase had not caught the character";
    for (const json& log : Events(trace, "log")) EXPECT_NE(log.value("level", ""), "error") << log.dump();
}

}  // namespace
