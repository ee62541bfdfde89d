// Recorded plays of the first kitchen level through the executable, started as the level selection would start
// it: one walks the counter over the plank to the goal, collecting and knocking over what lies on the way, and
// finishes; one steps off the plank into the gap. A play of the driveway's street crossing steps off the zebra
// crossing into a traffic lane, is run over, revives and wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kReplays = fs::path(__FILE__).parent_path();
constexpr double kFrame = 1.0 / 60.0;

struct Play {
    RunResult run;
    std::vector<json> trace;
    std::string prefs;

    std::vector<json> Events(const std::string& kind) const { return quill::e2e::Events(trace, kind); }
    std::vector<std::string> States() const {
        std::vector<std::string> out;
        for (const json& j : Events("state")) out.push_back(j["state"]);
        return out;
    }
};

Play Replay(const TempDir& dir, const std::string& replay, double seconds, const std::string& scene = "Ep001Level001") {
    Play play;
    play.prefs = dir / "prefs.db";
    const std::string trace = dir / "trace.jsonl";
    play.run = RunQuillbrook({"--headless", "--level", scene, "--prefs", play.prefs, "--input",
                              (kReplays / replay).string(), "--trace", trace, "--seconds", std::to_string(seconds)});
    play.trace = ReadTrace(trace);
    return play;
}

bool Locked(const std::string& prefs, const std::string& scene) {
    quill::Log::SetEcho(false);
    quill::Preferences::SetCurrent(quill::Preferences::Open(prefs));
    const game::LevelDefinition* level = game::LevelDefinitions::LevelDefinitionsDict().Find(scene);
    const bool locked = !level || game::SaveData::GetLevelSaveData(*level).Locked;
    quill::Preferences::SetCurrent(nullptr);
    return locked;
}

TEST(LevelReplayTest, TheFinishReplayWalksToTheGoalAndCompletesTheLevel) {
    TempDir dir;
    const Play play = Replay(dir, "ep001level001_finish.jsonl", 30.0);
    ASSERT_EQ(play.run.exitCode, 0) << play.run.err;

    // The introduction runs as a cutscene, then the level waits for the first touch.
    EXPECT_EQ(play.States(), (std::vector<std::string>{"InCutscene", "WaitingForStart", "Ingame", "LevelEnd"}));
    EXPECT_TRUE(play.Events("death").empty()) << "the course is walked without a fall";

    const std::vector<json> goal = play.Events("goal_triggered");
    ASSERT_EQ(goal.size(), 1u);
    // On the way the character picks up the three sugar cubes and knocks over both soda cans.
    std::map<std::string, std::vector<json>> missions;
    for (const json& m : play.Events("mission")) missions[m["type"]].push_back(m);
    ASSERT_EQ(missions["Collect"].size(), 3u);
    EXPECT_EQ(missions["Collect"].back()["completed"], true);
    ASSERT_EQ(missions["Physics"].size(), 2u);
    EXPECT_EQ(missions["Physics"].back()["completed"], true);
    const std::vector<json>& finish = missions["FinishLevel"];
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0]["completed"], true);
    EXPECT_NEAR(finish[0]["t"].get<double>() - goal[0]["t"].get<double>(), 2.0, kFrame + 1e-6);

    const std::vector<json> completed = play.Events("level_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["scene"], "Ep001Level001");
    EXPECT_EQ(completed[0]["t"], finish[0]["t"]);
    EXPECT_EQ(completed[0]["stars"], 3);

    EXPECT_FALSE(Locked(play.prefs, "Ep001Level002")) << "the next level is unlocked in the store";
    EXPECT_TRUE(Locked(play.prefs, "Ep001Level003"));
}

TEST(LevelReplayTest, TheGapReplayFallsOffThePlankAndWaitsForARevive) {
    TempDir dir;
    const Play play = Replay(dir, "ep001level001_gap.jsonl", 22.0);
    ASSERT_EQ(play.run.exitCode, 0) << play.run.err;

    const std::vector<std::string> states = play.States();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), "WaitingForRevive");
    EXPECT_EQ(std::count(states.begin(), states.end(), "Ingame"), 1);

    const std::vector<json> deaths = play.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "NotOnGround");
    // The fatal step is the one planted beside the plank, over the gap.
    const std::vector<json> steps = play.Events("step");
    ASSERT_FALSE(steps.empty());
    const json& last = steps.back()["position"];
    EXPECT_EQ(steps.back()["frame"], deaths[0]["frame"]);
    EXPECT_GT(last[2].get<double>(), 7.5);
    EXPECT_LT(last[2].get<double>(), 10.5);
    EXPECT_GT(std::abs(last[0].get<double>()), 1.0) << "off the plank's width";

    EXPECT_TRUE(play.Events("goal_triggered").empty());
    EXPECT_TRUE(play.Events("level_completed").empty());
    EXPECT_TRUE(Locked(play.prefs, "Ep001Level002"));
}

TEST(LevelReplayTest, StepsOffTheZebraCrossingIsSquishedByTheCarThenRevivesAndWins) {
    TempDir dir;
    const Play play = Replay(dir, "ep007level004_lane.jsonl", 45.0, "Ep007Level004");
    ASSERT_EQ(play.run.exitCode, 0) << play.run.err;

    // The walker stands on the road beside the crossing; the lane calls its car, which runs it over.
    const std::vector<json> deaths = play.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "Squished");
    const std::vector<json> steps = play.Events("step");
    json lastBefore;
    for (const json& s : steps)
        if (s["frame"] < deaths[0]["frame"]) lastBefore = s;
    ASSERT_FALSE(lastBefore.is_null());
    EXPECT_LT(lastBefore["position"][0].get<double>(), -1.0) << "off the crossing, in the left lane";
    EXPECT_LT(lastBefore["position"][1].get<double>(), -0.1) << "down on the road";

    // The first revive costs 10 sugar cubes and puts the walker back before the road.
    const std::vector<json> revives = play.Events("revive");
    ASSERT_EQ(revives.size(), 1u);
    const std::vector<json> currency = play.Events("currency");
    ASSERT_EQ(currency.size(), 1u);
    EXPECT_EQ(currency[0]["delta"], -10);
    EXPECT_EQ(currency[0]["frame"], revives[0]["frame"]);
    EXPECT_LT(revives[0]["position"][2].get<double>(), 15.0);

    // The car has gone from the road: the walk over the crossing, past where it stood, ends at the goal.
    bool crossed = false;
    for (const json& s : steps)
        if (s["frame"] > revives[0]["frame"] && s["position"][2].get<double>() > 22.0) crossed = true;
    EXPECT_TRUE(crossed);
    const std::vector<json> completed = play.Events("level_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["scene"], "Ep007Level004");
    EXPECT_EQ(completed[0]["stars"], 3);
}

}  // namespace
