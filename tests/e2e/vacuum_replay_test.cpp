// The vacuum level through the executable from a fresh store: the level's replay lures the vacuum over its three
// spills (hit points 1, 0, then its death) before its defeat is reported; a second run stands still beyond the
// first spill until the vacuum catches the character, pays ten sugar cubes for the revive and still wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kHere = fs::path(__FILE__).parent_path();

std::vector<json> PlayVacuumLevel(const fs::path& replay) {
    TempDir dir;
    RunResult r = RunQuillbrook({"--headless", "--level", "Ep002Level004", "--prefs", dir / "prefs.db", "--input",
                                 replay.string(), "--trace", dir / "trace.jsonl", "--seconds", "60"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadTrace(dir.Path() / "trace.jsonl");
}

// The vacuum's hit points after each hit, and whether its defeat was reported only after the last one.
struct Hits {
    std::vector<int> hitpoints;
    bool defeatAfterDeath = false;
};
Hits VacuumHits(const std::vector<json>& trace) {
    Hits h;
    for (const json& j : trace) {
        const std::string kind = j.value("event", "");
        if (kind == "enemy_hit" && j["object"] == "Vacuum") h.hitpoints.push_back(j["hitpoint"].get<int>());
        if (kind == "mission" && j["subtype"] == "Defeat_Vacuum" && j["completed"] == true)
            h.defeatAfterDeath = !h.hitpoints.empty() && h.hitpoints.back() == -1;
    }
    return h;
}

TEST(VacuumReplay, TheLevelReplayLuresTheVacuumOverThreeSpillsThenReportsItsDefeat) {
    const std::vector<json> trace = PlayVacuumLevel(kHere / "levels" / "Ep002Level004.jsonl");
    const Hits hits = VacuumHits(trace);
    EXPECT_EQ(hits.hitpoints, (std::vector<int>{1, 0, -1}));
    EXPECT_TRUE(hits.defeatAfterDeath);
    EXPECT_TRUE(Events(trace, "death").empty());
    ASSERT_EQ(Events(trace, "level_completed").size(), 1u);
    EXPECT_EQ(Events(trace, "level_completed")[0]["stars"], 3);
}

TEST(VacuumReplay, CaughtByTheVacuumRevivedForTenCubesAndStillWon) {
    const std::vector<json> trace = PlayVacuumLevel(kHere / "ep002level004_vacuum_caught.jsonl");
    const std::vector<json> deaths = Events(trace, "death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "Squished");
    EXPECT_EQ(Events(trace, "revive").size(), 1u);
    int paid = 0;
    for (const json& c : Events(trace, "currency")) paid += std::min(0, c["delta"].get<int>());
    EXPECT_EQ(paid, -10);
    // The revive leaves the vacuum's hit points as they were: it still takes exactly three hits.
    const Hits hits = VacuumHits(trace);
    EXPECT_EQ(hits.hitpoints, (std::vector<int>{1, 0, -1}));
    EXPECT_TRUE(hits.defeatAfterDeath);
    ASSERT_EQ(Events(trace, "level_completed").size(), 1u);
    EXPECT_EQ(Events(trace, "level_completed")[0]["stars"], 3);
}

}  // namespace
