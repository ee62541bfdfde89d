// The trap boss played through the executable from a fresh store: the boss catches the character once, the
// ten-cube revive is taken, and the trap still wins the fight and the level. The input was recorded by the bot
// on a copy of the scene whose route walks into the boss after the sugar cubes, with one revive allowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kReplays = fs::path(__FILE__).parent_path();

TEST(TrapBossReplay, TheBossKillsOnceAndAfterTheReviveTheTrapWins) {
    TempDir dir;
    RunResult r = RunQuillbrook({"--headless", "--level", "Boss002", "--prefs", dir / "prefs.db", "--input",
                                 kReplays / "boss002_revive.jsonl", "--trace", dir / "trace.jsonl", "--seconds",
                                 "200"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> trace = ReadTrace(dir.Path() / "trace.jsonl");

    const size_t death = FirstEventIndex(trace, "death");
    const size_t revive = FirstEventIndex(trace, "revive");
    const size_t defeat = FirstEventIndex(trace, "mission", "Defeat_Boss");
    const size_t end = FirstEventIndex(trace, "level_completed");
    ASSERT_LT(death, trace.size()) << "the boss caught the character";
    ASSERT_LT(end, trace.size()) << "the level was finished";
    EXPECT_LT(death, revive);
    EXPECT_LT(revive, defeat);
    EXPECT_LT(defeat, end);
    EXPECT_EQ(Events(trace, "death").size(), 1u);
    EXPECT_EQ(Events(trace, "revive").size(), 1u);
    std::vector<int> paid;
    for (size_t i = death; i < revive; ++i)
        if (trace[i].value("event", "") == "currency") paid.push_back(trace[i]["delta"].get<int>());
    EXPECT_EQ(paid, std::vector<int>{-10}) << "the revive cost ten sugar cubes";
    EXPECT_EQ(Events(trace, "level_completed").size(), 1u);
    EXPECT_EQ(trace[end]["stars"], 3);
    std::vector<int> hits;
    for (const json& hit : Events(trace, "enemy_hit"))
        if (hit.value("object", "") == "TrapRig/Boss") hits.push_back(hit["hitpoint"].get<int>());
    EXPECT_EQ(hits, (std::vector<int>{1, 0, -1})) << "three snaps, the last one fatal";
    for (const json& log : Events(trace, "log")) EXPECT_NE(log.value("level", ""), "error") << log.dump();
}

}  // namespace
