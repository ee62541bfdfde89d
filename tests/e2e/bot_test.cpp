// The autoplay bot through the executable: every level's committed bot replay still finishes its level with
// the missions its route targets and a star for each, and the bot wins it again with another seed; the bot finishes the first level from a fresh store and the script it writes
// replays that very play with no options but its header; each replay's header names its level and the current
// content; carried items end their carry at their delivery; replays are deterministic; an impossible route ends the run with a report naming
// the waypoint and exit status 1; the bot's options are checked like every other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "RunQuillbrook.h"
#include "engine/content/ContentHash.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Preferences.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionType.h"
#include "game/progress/SaveData.h"

namespace quill::e2e {
namespace {

using nlohmann::json;

const fs::path kLevels = fs::path(__FILE__).parent_path() / "levels";
const fs::path kContent = QUILL_SOURCE_CONTENT_DIR;
const std::string kUtc = "2026-12-23T08:00:00Z";

// The trace without the bot's own lines: what a replay of the bot's script must reproduce.
std::string WithoutBotLines(const std::string& trace) {
    std::string out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"bot\"") == std::string::npos) out += line + "\n";
    return out;
}

// The BotRoute component of a level scene, found in its content file.
json RouteOf(const std::string& scene) {
    std::function<json(const json&)> find = [&](const json& objects) -> json {
        for (const json& o : objects) {
            for (const json& c : o.value("components", json::array()))
                if (c.value("type", "") == "BotRoute") return c;
            if (json r = find(o.value("children", json::array())); !r.is_null()) return r;
        }
        return nullptr;
    };
    const json file = json::parse(ReadFile(kContent / "scenes" / (scene + ".json")), nullptr, false);
    return file.is_object() ? find(file.value("objects", json::array())) : json();
}

std::vector<std::string> ReplayFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kLevels, ec))
        if (entry.path().extension() == ".jsonl") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A headless run of `scene` from a fresh store in `dir`, its trace written to dir/<traceName>.
RunResult RunLevel(const TempDir& dir, const std::string& scene, std::vector<std::string> extra,
                   const std::string& traceName = "trace.jsonl") {
    std::vector<std::string> args{"--headless", "--level", scene, "--prefs", dir / (traceName + ".db"),
                                  "--utc-start", kUtc, "--trace", dir / traceName};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunQuillbrook(args);
}

// The catalogue's story level played in `scene`, or nullptr (a racing level or a walking challenge).
const game::LevelDefinition* StoryLevel(const std::string& scene) {
    const std::vector<game::LevelDefinition>& story = game::LevelDefinitions::StoryLevelDefinitions();
    auto it = std::find_if(story.begin(), story.end(), [&](const auto& l) { return l.Scene == scene; });
    return it == story.end() ? nullptr : &*it;
}

// The catalogue's racing level played in `scene`, or nullptr.
const game::LevelDefinition* RacingLevel(const std::string& scene) {
    const std::vector<game::LevelDefinition>& racing = game::LevelDefinitions::RacingLevelDefinitions();
    auto it = std::find_if(racing.begin(), racing.end(), [&](const auto& l) { return l.Scene == scene; });
    return it == racing.end() ? nullptr : &*it;
}

// The catalogue's levels without missions: the walking challenges, then the races.
std::vector<game::LevelDefinition> ChallengesAndRaces() {
    std::vector<game::LevelDefinition> out = game::LevelDefinitions::WalkChallengeLevelDefinitions();
    const std::vector<game::LevelDefinition>& races = game::LevelDefinitions::RacingLevelDefinitions();
    out.insert(out.end(), races.begin(), races.end());
    return out;
}

// A won race as its trace shows it: the lap counter 1 to 4, first place, no stars, and the result stored.
void ExpectWonRace(const std::vector<json>& trace, const json& completed, const std::string& prefs,
                   const game::LevelDefinition& level) {
    std::vector<int> laps;
    for (const json& lap : Events(trace, "lap")) laps.push_back(lap["lap"].get<int>());
    EXPECT_EQ(laps, (std::vector<int>{1, 2, 3, 4})) << level.Scene;
    EXPECT_EQ(completed.value("stars", -1), 0) << level.Scene;
    const std::vector<json> results = Events(trace, "race_result");
    ASSERT_EQ(results.size(), 1u) << level.Scene;
    EXPECT_EQ(results[0]["rank"], 1) << level.Scene << ": the bot finishes first";
    quill::Log::SetEcho(false);
    quill::Preferences::SetCurrent(quill::Preferences::Open(prefs));
    const game::LevelSaveData saved = game::SaveData::GetLevelSaveData(level);
    quill::Preferences::SetCurrent(nullptr);
    EXPECT_EQ(saved.BestScore, results[0]["score"].get<int>()) << level.Scene;
    EXPECT_FLOAT_EQ(saved.BestTime, results[0]["time"].get<float>()) << level.Scene;
}

// The story level after `scene` in the catalogue, unlocked in the store at `prefs` (true for the last one)?
bool NextLevelUnlocked(const std::string& prefs, const std::string& scene) {
    const std::vector<game::LevelDefinition>& story = game::LevelDefinitions::StoryLevelDefinitions();
    auto it = std::find_if(story.begin(), story.end(), [&](const auto& l) { return l.Scene == scene; });
    if (it == story.end()) return false;
    if (it + 1 == story.end()) return true;  // the last story level: nothing comes after it to unlock
    quill::Log::SetEcho(false);
    quill::Preferences::SetCurrent(quill::Preferences::Open(prefs));
    const bool unlocked = !game::SaveData::GetLevelSaveData(*(it + 1)).Locked;
    quill::Preferences::SetCurrent(nullptr);
    return unlocked;
}

class LevelReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelReplay, FinishesTheLevelWithTheMissionsItsRouteTargets) {
    const std::string scene = GetParam();
    const json route = RouteOf(scene);
    ASSERT_TRUE(route.is_object()) << scene << " has a replay but no BotRoute";
    const std::string replay = (kLevels / (scene + ".jsonl")).string();
    const std::vector<json> script = TraceLines(ReadFile(replay));
    ASSERT_FALSE(script.empty());
    // The level ends a little after the last touch (the goal's sequence); the run allows for that.
    const double seconds = script.back()["t"].get<double>() + 10.0;

    TempDir dir;
    const RunResult run = RunLevel(dir, scene, {"--input", replay, "--seconds", std::to_string(seconds)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> trace = TraceLines(ReadFile(dir / "trace.jsonl"));

    const std::vector<json> completed = Events(trace, "level_completed");
    ASSERT_EQ(completed.size(), 1u) << "the replay no longer finishes " << scene << ": run `make replays`";
    EXPECT_EQ(completed[0]["scene"], scene);
    const game::LevelDefinition* story = StoryLevel(scene);
    if (const game::LevelDefinition* race = RacingLevel(scene)) {
        ExpectWonRace(trace, completed[0], dir / "trace.jsonl.db", *race);
        const size_t respawns = Events(trace, "respawn").size();
        EXPECT_LE(respawns, route.value("m_allowedRevives", 0u)) << scene;
        return;
    }
    if (!story) {
        // A walking challenge: no current level, so no missions, no stars and nothing unlocked.
        EXPECT_FALSE(completed[0].contains("stars")) << scene << " is not a story level";
        EXPECT_TRUE(Events(trace, "death").empty()) << scene << ": the bot dies on the way";
        return;
    }
    EXPECT_EQ(completed[0]["stars"], route.value("m_targetMissions", json::array()).size())
        << "a star for each mission the route targets";
    std::set<std::string> doneTypes, doneSubtypes;
    for (const json& m : Events(trace, "mission"))
        if (m["completed"] == true) {
            doneTypes.insert(m["type"].get<std::string>());
            doneSubtypes.insert(m["subtype"].get<std::string>());
        }
    for (const json& type : route.value("m_targetMissions", json::array()))
        EXPECT_TRUE(doneTypes.count(type.get<std::string>())) << "mission " << type << " of the route not completed";
    // Missions of one type share a save flag, so the stars alone can't tell them apart: each of the
    // catalogue's missions must be completed by its own subtype.
    std::set<std::string> targets;
    for (const json& type : route.value("m_targetMissions", json::array())) targets.insert(type.get<std::string>());
    for (const game::MissionDefinition& mission : story->Missions) {
        if (!targets.count(game::MissionTypeName(mission.Type))) continue;
        const std::string subtype = game::MissionSubTypeName(mission.SubType);
        EXPECT_TRUE(doneSubtypes.count(subtype)) << scene << ": no completed mission of subtype " << subtype;
    }
    // A boss fight: the boss body's hit points count down hit by hit to the one that kills it.
    const bool bossLevel = std::any_of(story->Missions.begin(), story->Missions.end(), [](const auto& m) {
        return m.SubType == game::MissionSubType::Defeat_Boss;
    });
    if (bossLevel) {
        const std::vector<json> hits = Events(trace, "enemy_hit");
        ASSERT_FALSE(hits.empty()) << scene << ": the boss body took no hit";
        const std::string body = hits.back()["object"].get<std::string>();
        std::vector<int> hitpoints;
        for (const json& h : hits)
            if (h["object"] == body) hitpoints.push_back(h["hitpoint"].get<int>());
        EXPECT_EQ(hitpoints.back(), -1) << scene << ": the last hit on " << body << " kills it";
        EXPECT_TRUE(std::is_sorted(hitpoints.rbegin(), hitpoints.rend()) &&
                    std::adjacent_find(hitpoints.begin(), hitpoints.end()) == hitpoints.end())
            << scene << ": the hit points of " << body << " don't count down";
    }
    const size_t revives = Events(trace, "revive").size();
    EXPECT_LE(revives, route.value("m_allowedRevives", 0u));
    EXPECT_EQ(Events(trace, "death").size(), revives) << "every death is revived, as the route allows";
    EXPECT_TRUE(NextLevelUnlocked(dir / "trace.jsonl.db", scene)) << "the next level is unlocked in the store";
}

// The hash of the content folder the replays are checked against, read once.
const std::string& ContentHash() {
    static const std::string hash = [] {
        std::string error;
        const std::optional<uint64_t> h = quill::HashContentFolder(kContent.string(), error);
        EXPECT_TRUE(h) << error;
        return h ? quill::FormatContentHash(*h) : std::string();
    }();
    return hash;
}

TEST_P(LevelReplay, ItsHeaderNamesItsLevelAndTheContentItWasMadeWith) {
    const std::string scene = GetParam();
    std::string error;
    const std::optional<quill::InputScript> script = quill::InputScript::Load((kLevels / (scene + ".jsonl")).string(), error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(script->Header()) << "the replay of " << scene << " has no header: run `make replays`";
    EXPECT_EQ(script->Header()->level, scene) << "run `make replays`";
    EXPECT_EQ(script->Header()->content, ContentHash())
        << "the replay of " << scene << " was made with other content: run `make replays`";
}

TEST_P(LevelReplay, TheBotWinsTheLevelAgainWithAnotherSeed) {
    const std::string scene = GetParam();
    TempDir dir;
    const RunResult run = RunLevel(dir, scene, {"--bot", "--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("bot: " + scene + ": completed"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReplay, ::testing::ValuesIn(ReplayFiles()),
                         [](const auto& info) { return info.param; });

TEST(BotRunTest, EveryStoryLevelInTheContentHasARouteAndAReplay) {
    quill::Log::SetEcho(false);
    quill::ContentLibrary content(kContent);
    quill::ContentLibrary::SetCurrent(&content);
    std::vector<std::string> levels;
    for (const game::LevelDefinition& level : game::LevelDefinitions::StoryLevelDefinitions())
        if (content.HasScene(level.Scene)) levels.push_back(level.Scene);
    ASSERT_FALSE(levels.empty());
    for (const std::string& scene : levels) {
        const json route = RouteOf(scene);
        EXPECT_TRUE(route.is_object()) << scene << " needs a BotRoute";
        EXPECT_EQ(route.value("m_targetMissions", json::array()).size(), 3u)
            << scene << ": the route targets every mission the level can give";
        EXPECT_TRUE(fs::exists(kLevels / (scene + ".jsonl"))) << scene << " needs a bot replay: run `make replays`";
    }
    // Walking challenges and races have no missions: their routes only reach the goal or pass the gates.
    for (const game::LevelDefinition& level : ChallengesAndRaces()) {
        if (!content.HasScene(level.Scene)) continue;
        const json route = RouteOf(level.Scene);
        EXPECT_TRUE(route.is_object()) << level.Scene << " needs a BotRoute";
        EXPECT_TRUE(route.value("m_targetMissions", json::array()).empty()) << level.Scene << " has no missions";
        EXPECT_TRUE(fs::exists(kLevels / (level.Scene + ".jsonl")))
            << level.Scene << " needs a bot replay: run `make replays`";
    }
}

TEST(BotRunTest, FinishesTheFirstLevelAndItsScriptReplaysThatPlayExactly) {
    TempDir dir;
    const std::string script = dir / "play.jsonl";
    const RunResult bot = RunLevel(dir, "Ep001Level001", {"--bot", "--bot-out", script}, "bot.jsonl");
    ASSERT_EQ(bot.exitCode, 0) << bot.out << bot.err;
    EXPECT_NE(bot.out.find("bot: Ep001Level001: completed"), std::string::npos) << bot.out;
    EXPECT_NE(bot.out.find("missions: FinishLevel, Collect, Physics"), std::string::npos) << bot.out;

    const std::string botTrace = ReadFile(dir / "bot.jsonl");
    const std::vector<json> trace = TraceLines(botTrace);
    const std::vector<json> completed = Events(trace, "level_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["stars"], 3);
    EXPECT_TRUE(Events(trace, "death").empty());
    const std::vector<json> end = Events(trace, "end");
    ASSERT_EQ(end.size(), 1u);

    // The written script alone instead of the bot, its header standing for the level, seed and length: the same
    // play, line for line, and nothing to warn about.
    const RunResult replay = RunQuillbrook({"--headless", "--input", script, "--prefs", dir / "replay.jsonl.db",
                                            "--utc-start", kUtc, "--trace", dir / "replay.jsonl"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.err.find("replay recorded"), std::string::npos) << replay.err;
    EXPECT_EQ(ReadFile(dir / "replay.jsonl"), WithoutBotLines(botTrace));
}

TEST(BotRunTest, TheThirdLevelsLidIsDeliveredBeforeTheLastTwoCubes) {
    TempDir dir;
    const std::string replay = (kLevels / "Ep001Level003.jsonl").string();
    const double seconds = TraceLines(ReadFile(replay)).back()["t"].get<double>() + 10.0;
    ASSERT_EQ(RunLevel(dir, "Ep001Level003", {"--input", replay, "--seconds", std::to_string(seconds)}).exitCode, 0);
    std::vector<std::string> carry;
    int cubesAfterDelivery = 0;
    for (const json& line : TraceLines(ReadFile(dir / "trace.jsonl"))) {
        if (line["event"] == "carry") carry.push_back(line["item"].get<std::string>() + " " + line["state"].get<std::string>());
        if (line["event"] == "mission" && line["type"] == "Collect" && carry.size() == 2) ++cubesAfterDelivery;
    }
    EXPECT_EQ(carry, (std::vector<std::string>{"Props/Lid picked", "Props/Lid ended"}));
    EXPECT_EQ(cubesAfterDelivery, 2) << "the two cubes behind the wall the delivery hides";
}

// Levels whose route carries an item: it is picked up once and taken where its delivery stands, and the
// mission the delivery reports (if any) comes only after the carry ended.
TEST(BotRunTest, CarriedItemsEndTheirCarryWhereTheyAreDelivered) {
    struct Case {
        std::string scene, item;
        float x, z;                 // where the delivery takes it
        std::string reportedAfter;  // a mission subtype completed after the carry ends, or ""
    };
    const std::vector<Case> cases{
        {"Ep006Level003", "Props/Shield", 1.2f, 21.0f, ""},
        {"Ep006Level005", "Props/CarriedKey", 0.0f, 12.8f, "Custom_OpenGate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TempDir dir;
        const std::string replay = (kLevels / (c.scene + ".jsonl")).string();
        const double seconds = TraceLines(ReadFile(replay)).back()["t"].get<double>() + 10.0;
        ASSERT_EQ(RunLevel(dir, c.scene, {"--input", replay, "--seconds", std::to_string(seconds)}).exitCode, 0);
        std::vector<std::string> carry;
        json lastStep, stepAtEnd;
        bool reportedAfterEnd = false, reportedBeforeEnd = false;
        for (const json& line : TraceLines(ReadFile(dir / "trace.jsonl"))) {
            if (line["event"] == "step") lastStep = line;
            if (line["event"] == "carry") {
                carry.push_back(line["item"].get<std::string>() + " " + line["state"].get<std::string>());
                if (line["state"] == "ended") stepAtEnd = lastStep;
            }
            if (!c.reportedAfter.empty() && line["event"] == "mission" && line["subtype"] == c.reportedAfter &&
                line["completed"] == true)
                (carry.size() == 2 ? reportedAfterEnd : reportedBeforeEnd) = true;
        }
        EXPECT_EQ(carry, (std::vector<std::string>{c.item + " picked", c.item + " ended"}));
        ASSERT_TRUE(stepAtEnd.is_object()) << "no step before the carry ended";
        const float dx = stepAtEnd["position"][0].get<float>() - c.x, dz = stepAtEnd["position"][2].get<float>() - c.z;
        EXPECT_LT(std::sqrt(dx * dx + dz * dz), 1.5f) << "the carry ended away from its delivery: " << stepAtEnd;
        if (!c.reportedAfter.empty()) {
            EXPECT_TRUE(reportedAfterEnd) << c.reportedAfter << " is reported after the carry ends";
            EXPECT_FALSE(reportedBeforeEnd) << c.reportedAfter << " was reported before the carry ended";
        }
    }
}

TEST(BotRunTest, TheSameReplayGivesByteIdenticalTracesTwice) {
    TempDir dir;
    const std::string replay = (kLevels / "Ep001Level001.jsonl").string();
    const std::vector<std::string> args{"--input", replay, "--seconds", "30", "--seed", "7"};
    ASSERT_EQ(RunLevel(dir, "Ep001Level001", args, "first.jsonl").exitCode, 0);
    ASSERT_EQ(RunLevel(dir, "Ep001Level001", args, "second.jsonl").exitCode, 0);
    const std::string first = ReadFile(dir / "first.jsonl");
    EXPECT_FALSE(Events(TraceLines(first), "level_completed").empty());
    EXPECT_EQ(first, ReadFile(dir / "second.jsonl"));
}

TEST(BotRunTest, AnImpossibleRouteEndsWithAReportNamingTheWaypoint) {
    // A copy of the content whose first level's route leads off the counter's side, where there is no floor
    // within a step.
    TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(kContent, content, fs::copy_options::recursive);
    const fs::path scenePath = content / "scenes" / "Ep001Level001.json";
    json scene = json::parse(ReadFile(scenePath));
    bool changed = false;
    for (json& o : scene["objects"])
        for (json& c : o.value("components", json::array()))
            if (c.value("type", "") == "BotRoute") {
                json& components = o["components"];
                for (json& rc : components)
                    if (rc["type"] == "BotRoute") {
                        rc["m_waypoints"] = json::array({{{"m_name", "Start"}, {"m_position", {1.5, 0, 1}}},
                                                         {{"m_name", "OffTheCounter"}, {"m_position", {6, 0, 1}}}});
                        rc["m_stuckTime"] = 3;
                        changed = true;
                    }
                break;
            }
    ASSERT_TRUE(changed);
    WriteFile(scenePath, scene.dump(1));

    const RunResult run = RunLevel(dir, "Ep001Level001", {"--bot", "--content", content.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("bot: Ep001Level001: gave up at waypoint 1 \"OffTheCounter\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("no ground within a step"), std::string::npos) << run.out;
    EXPECT_TRUE(Events(TraceLines(ReadFile(dir / "trace.jsonl")), "death").empty()) << "it stops at the edge";
}

TEST(BotRunTest, BadBotOptionsAreRefused) {
    TempDir dir;
    const std::string replay = (kLevels / "Ep001Level001.jsonl").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--headless", "--bot"}, "--bot: plays a --level or --scene"},
        {{"--headless", "--bot", "--level", "Ep001Level001", "--input", replay}, "no --input"},
        {{"--headless", "--seconds", "1", "--level", "Ep001Level001", "--bot-out", dir / "x.jsonl"}, "--bot-out: only with --bot"},
        {{"--headless", "--bot", "--level", "Ep001Level001", "--bot-out", dir / "missing/x.jsonl"}, "--bot-out:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--prefs", dir / "prefs.db"});
        const RunResult run = RunQuillbrook(args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace quill::e2e
