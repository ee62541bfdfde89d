// Scripted races through the executable: the bot's winning replay twice on one store (a record again, the popup
// showing the first best), cars driven off the table and into the island, and the way from the map's racing
// button into the kitchen race.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"
#include "game/racing/TimeFormat.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kHere = fs::path(__FILE__).parent_path();

std::vector<json> RunRace(const std::string& prefs, const TempDir& dir, const std::string& name,
                      std::vector<std::string> args) {
    const std::string trace = dir / (name + ".jsonl");
    args.insert(args.end(), {"--headless", "--prefs", prefs, "--trace", trace});
    const RunResult run = RunQuillbrook(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadTrace(trace);
}

game::LevelSaveData Stored(const std::string& prefs, const std::string& scene) {
    quill::Log::SetEcho(false);
    quill::Preferences::SetCurrent(quill::Preferences::Open(prefs));
    const game::LevelSaveData saved =
        game::SaveData::GetLevelSaveData(*game::LevelDefinitions::LevelDefinitionsDict().Find(scene));
    quill::Preferences::SetCurrent(nullptr);
    return saved;
}

TEST(RacingReplayTest, TheSameRaceTwiceOnOneStoreIsARecordAgainAndRewritesNothing) {
    TempDir dir;
    const std::string prefs = dir / "prefs.db";
    const std::string replay = (kHere / "levels" / "Racing001.jsonl").string();
    const std::vector<json> script = TraceLines(ReadFile(replay));
    ASSERT_FALSE(script.empty());
    const std::string seconds = std::to_string(script.back()["t"].get<double>() + 5.0);
    std::vector<json> results;
    std::vector<json> popups;
    for (const char* name : {"first", "second"}) {
        const std::vector<json> trace =
            RunRace(prefs, dir, name, {"--level", "Racing001", "--input", replay, "--seconds", seconds});
        const std::vector<json> r = Events(trace, "race_result");
        ASSERT_EQ(r.size(), 1u) << name;
        const std::vector<json> p = Events(trace, "prewarm");
        ASSERT_EQ(p.size(), 1u) << name;
        popups.push_back(p[0]);
        EXPECT_EQ(r[0]["highscore"], "再创新高！") << name;
        results.push_back(r[0]);
        if (results.size() == 1) {
            const game::LevelSaveData saved = Stored(prefs, "Racing001");
            EXPECT_EQ(saved.BestScore, r[0]["score"].get<int>());
        }
    }
    EXPECT_EQ(results[1]["score"], results[0]["score"]);
    EXPECT_EQ(results[1]["time"], results[0]["time"]);
    EXPECT_EQ(results[1]["rank"], 1);
    EXPECT_EQ(results[1]["record"], true) << "a score equal to the best counts as a new record";
    const game::LevelSaveData saved = Stored(prefs, "Racing001");
    EXPECT_EQ(saved.BestScore, results[0]["score"].get<int>());
    EXPECT_FLOAT_EQ(saved.BestTime, results[0]["time"].get<float>());
    // The pre-race popup: no best before the first race, the first race's result before the second.
    EXPECT_EQ(popups[0]["bestTime"], "-");
    EXPECT_EQ(popups[0]["bestScore"], "-");
    EXPECT_EQ(popups[1]["bestTime"], game::TimeFormat::GetTimeAsString(saved.BestTime, true, true, true));
    EXPECT_EQ(popups[1]["bestScore"], std::to_string(results[0]["score"].get<int>()));
}

// Every respawn puts the car at the checkpoint it passed last (the last `checkpoint` traced before it); returns
// the causes seen.
std::vector<std::string> RespawnsAtTheLastCheckpoint(const std::vector<json>& trace) {
    std::vector<std::string> causes;
    std::optional<json> last;
    for (const json& line : trace) {
        const std::string kind = line.value("event", "");
        if (kind == "checkpoint") last = line["position"];
        if (kind != "respawn") continue;
        causes.push_back(line["cause"]);
        EXPECT_TRUE(last.has_value()) << "a respawn before any checkpoint: " << line.dump();
        if (last) {
            EXPECT_EQ(line["position"], *last) << line.dump();
        }
    }
    return causes;
}

TEST(RacingReplayTest, AnUnsteeredCarPassesTheStartsCheckpointAndComesBackToItFromTheWaterEachTime) {
    // The first checkpoint lies between the cars and the start line; the computer cars' wheels pass none for the
    // player.
    TempDir dir;
    const std::vector<json> trace =
        RunRace(dir / "prefs.db", dir, "trace",
            {"--level", "Racing001", "--input", (kHere / "racing001_no_steering.jsonl").string(), "--seconds", "30"});
    const std::vector<json> checkpoints = Events(trace, "checkpoint");
    ASSERT_EQ(checkpoints.size(), 1u);
    EXPECT_NEAR(checkpoints[0]["position"][0].get<double>(), -2.0, 1e-4);
    const std::vector<std::string> causes = RespawnsAtTheLastCheckpoint(trace);
    EXPECT_GE(causes.size(), 2u);
    EXPECT_EQ(std::set<std::string>(causes.begin(), causes.end()), std::set<std::string>{"death_zone"});
    for (const json& l : Events(trace, "log"))
        EXPECT_EQ(l["text"].get<std::string>().find("before any checkpoint"), std::string::npos);
    EXPECT_TRUE(Events(trace, "level_completed").empty());
}

TEST(RacingReplayTest, DrivingIntoTheWaterOrTheIslandRespawnsAtTheCheckpointPassedLast) {
    // Both scripts follow the bot's winning drive past the second checkpoint, then steer off the table or into
    // the island's side.
    const struct {
        const char* script;
        const char* seconds;
        const char* cause;
    } cases[] = {{"racing001_into_water.jsonl", "12", "death_zone"}, {"racing001_into_island.jsonl", "12.5", "stuck"}};
    const json second = json::array({21.0, 0.05, -6.0});
    for (const auto& c : cases) {
        TempDir dir;
        const std::vector<json> trace = RunRace(dir / "prefs.db", dir, "trace",
            {"--level", "Racing001", "--input", (kHere / c.script).string(), "--seconds", c.seconds});
        EXPECT_EQ(RespawnsAtTheLastCheckpoint(trace), std::vector<std::string>{c.cause}) << c.script;
        const std::vector<json> respawns = Events(trace, "respawn");
        ASSERT_EQ(respawns.size(), 1u) << c.script;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(respawns[0]["position"][i].get<double>(), second[i].get<double>(), 1e-4) << c.script;
    }
}

TEST(RacingReplayTest, TheMapsRacingButtonUnlocksTheKitchenRaceForSugarCubesAndStartsItAsTheCurrentLevel) {
    TempDir dir;
    const std::string prefs = dir / "prefs.db";
    RunRace(prefs, dir, "first", {"--seconds", "0.5"});  // the first launch's set-up
    {
        quill::Log::SetEcho(false);
        quill::Preferences::SetCurrent(quill::Preferences::Open(prefs));
        game::SaveData::SaveSCAmount(300);
        quill::Preferences::SetCurrent(nullptr);
    }
    const std::vector<json> trace =
        RunRace(prefs, dir, "menu", {"--input", (kHere / "menu_to_racing001.jsonl").string(), "--seconds", "14"});
    std::vector<std::string> clicks;
    for (const json& c : Events(trace, "click")) clicks.push_back(c["object"]);
    EXPECT_EQ(clicks, (std::vector<std::string>{"MainMenuCanvas/MainPage/Racing",
                                                "RacingMenu/Canvas/Content/Pager/Pages/Page1/UnlockableContent/Unlock",
                                                "RacingMenu/Canvas/Content/Pager/Pages/Page1/LevelContent/Play"}));
    const std::vector<json> currency = Events(trace, "currency");
    ASSERT_FALSE(currency.empty());
    EXPECT_EQ(currency.back()["balance"], 50);
    EXPECT_EQ(currency.back()["delta"], -250) << "the kitchen race costs the ten missing stars";
    bool loaded = false;
    for (const json& s : Events(trace, "scene")) loaded |= s["name"] == "Racing001";
    EXPECT_TRUE(loaded);
    bool prewarm = false;  // the pre-race popup opens once the introduction is over
    for (const json& p : Events(trace, "popup")) prewarm |= p["name"] == "RacingPrewarm" && p["open"] == true;
    EXPECT_TRUE(prewarm);
    ASSERT_FALSE(Events(trace, "stars").empty());
    EXPECT_EQ(Events(trace, "stars")[0]["stars"], 0);
    // The script then starts the race and ends it with Y: only a race started with the kitchen race's catalogue
    // row as the current level reports stars and stores its result, under that row's keys.
    const std::vector<json> completed = Events(trace, "level_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["scene"], "Racing001");
    EXPECT_EQ(completed[0].value("stars", -1), 0) << "no current level: no stars reported";
    const std::vector<json> result = Events(trace, "race_result");
    ASSERT_EQ(result.size(), 1u);
    ASSERT_GT(result[0]["time"].get<float>(), 0.0f);
    const game::LevelSaveData kitchen = Stored(prefs, "Racing001");
    EXPECT_EQ(kitchen.BestScore, result[0]["score"].get<int>());
    EXPECT_FLOAT_EQ(kitchen.BestTime, result[0]["time"].get<float>());
    for (const char* other : {"Racing002", "Racing003"}) EXPECT_LE(Stored(prefs, other).BestTime, 0.0f) << other;
}

}  // namespace
