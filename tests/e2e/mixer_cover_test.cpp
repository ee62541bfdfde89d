// Recorded plays of the mixer driveway through the executable: the walker's touches are the bot's own up to a
// point, then stop, so that the walker stays where it is. Behind the first crate it outlasts several sprays;
// caught between the crates it dies when the next spray turns deadly. Both scripts are the level's bot replay
// (tests/e2e/levels/Ep007Level005.jsonl) cut short, at 14 s (waiting at the crate) and at 21.5 s (just out of
// its shadow); record them again whenever that replay changes.
#include <gtest/gtest.h>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kScripts = fs::path(__FILE__).parent_path();

// The mixer starts when the walker crosses its approach trigger, about 10.35 s into this script; from then on
// each 10.3 s cycle is deadly from 5.3 s to 8.3 s.
constexpr double kFirstDeadly = 15.6;
constexpr double kCycle = 10.3;
constexpr double kDeadlyFor = 3.0;

std::vector<json> Play(const TempDir& dir, const std::string& script, double seconds) {
    const std::string trace = dir / "trace.jsonl";
    const RunResult run = RunQuillbrook({"--headless", "--level", "Ep007Level005", "--prefs", dir / "prefs.db",
                                         "--input", (kScripts / script).string(), "--trace", trace, "--seconds",
                                         std::to_string(seconds)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadTrace(trace);
}

TEST(MixerCoverTest, WaitingBehindCoverThroughWholeSpraysCostsNoLife) {
    TempDir dir;
    // Long enough for three whole sprays.
    const std::vector<json> trace = Play(dir, "ep007level005_cover.jsonl", kFirstDeadly + 2 * kCycle + kDeadlyFor + 1.0);
    EXPECT_TRUE(Events(trace, "death").empty());
    EXPECT_TRUE(Events(trace, "level_completed").empty());
}

TEST(MixerCoverTest, StandingInTheOpenDiesWhenTheNextSprayTurnsDeadly) {
    TempDir dir;
    const std::vector<json> trace = Play(dir, "ep007level005_open.jsonl", 40.0);
    const std::vector<json> deaths = Events(trace, "death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].value("cause", ""), "Squished");
    // The walker left the crate's shadow after the first spray; the second one kills it.
    const double t = deaths[0].value("t", 0.0);
    EXPECT_GE(t, kFirstDeadly + kCycle - 0.1);
    EXPECT_LE(t, kFirstDeadly + kCycle + kDeadlyFor + 0.1);
}

}  // namespace
