// The hammer boss level played through the executable from a fresh store. A swing that catches no boss hurts
// nothing and the fight is still won after it: the input was recorded by the bot on a copy of the scene whose
// route first knocks the weight off before the boss is near. And the developer key Z, pressed three times 3 s
// apart, wins the fight without a single swing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kReplays = fs::path(__FILE__).parent_path();

std::vector<json> Play(const TempDir& dir, const std::string& input, const std::string& seconds) {
    RunResult r = RunQuillbrook({"--headless", "--level", "Boss001", "--prefs", dir / "prefs.db", "--input",
                                 kReplays / input, "--trace", dir / "trace.jsonl", "--seconds", seconds});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadTrace(dir.Path() / "trace.jsonl");
}

std::vector<json> Missions(const std::vector<json>& trace, const std::string& subtype) {
    std::vector<json> out;
    for (const json& m : Events(trace, "mission"))
        if (m.value("subtype", "") == subtype) out.push_back(m);
    return out;
}

void ExpectNoError(const std::vector<json>& trace) {
    for (const json& log : Events(trace, "log")) EXPECT_NE(log.value("level", ""), "error") << log.dump();
}

TEST(Boss001Replay, AMissedSwingHurtsNothingAndTheFightIsWonAfterIt) {
    TempDir dir;
    const std::vector<json> trace = Play(dir, "boss001_miss_then_win.jsonl", "62");
    const std::vector<json> impacts = Events(trace, "hammer_impact");
    const std::vector<json> hits = Events(trace, "enemy_hit");
    ASSERT_EQ(impacts.size(), 4u);
    EXPECT_FALSE(impacts[0]["hit"].get<bool>());
    for (size_t i = 1; i < impacts.size(); ++i) EXPECT_TRUE(impacts[i]["hit"].get<bool>()) << i;
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_GT(hits[0]["t"].get<double>(), impacts[0]["t"].get<double>()) << "nothing was hit at the miss";
    std::vector<int> hitpoints;
    for (const json& h : hits) hitpoints.push_back(h["hitpoint"].get<int>());
    EXPECT_EQ(hitpoints, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(Missions(trace, "Defeat_Boss").size(), 1u);
    const std::vector<json> ends = Events(trace, "level_completed");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["stars"], 3);
    EXPECT_TRUE(Events(trace, "death").empty());
    ExpectNoError(trace);
}

TEST(Boss001Replay, ThreePressesOfZWinTheFightWithoutASwing) {
    TempDir dir;
    const std::vector<json> trace = Play(dir, "boss001_developer_key.jsonl", "16");
    const std::vector<json> defeat = Missions(trace, "Defeat_Boss");
    ASSERT_EQ(defeat.size(), 1u);
    EXPECT_TRUE(defeat[0]["completed"].get<bool>());
    EXPECT_GT(defeat[0]["t"].get<double>(), 12.0) << "only after the third press";
    EXPECT_TRUE(Events(trace, "hammer_impact").empty());
    EXPECT_TRUE(Events(trace, "enemy_hit").empty());
    EXPECT_TRUE(Events(trace, "level_completed").empty()) << "the goal still has to be walked into";
    ExpectNoError(trace);
}

}  // namespace
