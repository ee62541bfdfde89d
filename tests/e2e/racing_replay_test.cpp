// Scripted races through the executable: the bot's winning replay twice on one store, a car left unsteered
// that drives off the track and gets stuck, and the way from the map's racing button into the kitchen race.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kHere = fs::path(__FILE__).parent_path();
const fs::path kContent = QUILL_SOURCE_CONTENT_DIR;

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
    for (const char* name : {"first", "second"}) {
        const std::vector<json> r =
            Events(RunRace(prefs, dir, name, {"--level", "Racing001", "--input", replay, "--seconds", seconds}), "race_result");
        ASSERT_EQ(r.size(), 1u) << name;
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
}

TEST(RacingReplayTest, AnUnsteeredCarIsPutBackAtItsCheckpointsFromTheWaterAndWhenStuck) {
    TempDir dir;
    const std::vector<json> trace =
        RunRace(dir / "prefs.db", dir, "trace",
            {"--level", "Racing001", "--input", (kHere / "racing001_no_steering.jsonl").string(), "--seconds", "30"});
    // Where the scene's checkpoints stand (x, z).
    std::set<std::pair<int, int>> checkpoints;
    const json scene = json::parse(ReadFile(kContent / "scenes" / "Racing001.json"));
    for (const json& o : scene["objects"])
        if (o.value("name", "") == "Checkpoints")
            for (const json& c : o["children"]) {
                const json p = c["overrides"]["position"];
                checkpoints.insert({static_cast<int>(std::lround(p[0].get<double>())), static_cast<int>(std::lround(p[2].get<double>()))});
            }
    ASSERT_FALSE(checkpoints.empty());
    std::set<std::string> causes;
    for (const json& r : Events(trace, "respawn")) {
        causes.insert(r["cause"].get<std::string>());
        const std::pair<int, int> at{static_cast<int>(std::lround(r["position"][0].get<double>())),
                                     static_cast<int>(std::lround(r["position"][2].get<double>()))};
        EXPECT_TRUE(checkpoints.count(at)) << r.dump();
    }
    EXPECT_EQ(causes, (std::set<std::string>{"death_zone", "stuck"}));
    EXPECT_TRUE(Events(trace, "level_completed").empty());
}

TEST(RacingReplayTest, TheMapsRacingButtonUnlocksTheKitchenRaceForSugarCubesAndStartsIt) {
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
        RunRace(prefs, dir, "menu", {"--input", (kHere / "menu_to_racing001.jsonl").string(), "--seconds", "8"});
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
}

}  // namespace
