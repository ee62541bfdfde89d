// The first level played inside its pages, through the executable: finishing shows the level-end page; falling
// opens the revive offer, which is paid with sugar cubes, watched as a video (the native layer answering), or let
// run out into the failed level end. The second level's lit burner kills, and its revive is paid the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const fs::path kReplays = fs::path(__FILE__).parent_path();
constexpr const char* kRevivePage = "LevelUI/RevivePage/Content/";

struct Play {
    std::vector<json> trace;
    std::vector<json> Events(const std::string& kind) const { return quill::e2e::Events(trace, kind); }
    std::string LastState() const {
        std::vector<json> states = Events("state");
        return states.empty() ? "" : states.back()["state"].get<std::string>();
    }
    bool PopupOpened(const std::string& name) const {
        for (const json& j : Events("popup"))
            if (j["name"] == name && j["open"] == true) return true;
        return false;
    }
    int CompletedMissions() const {
        int n = 0;
        for (const json& j : Events("mission")) n += j["completed"] == true;
        return n;
    }
    // The sugar-cube balance after the last change (-1 without any change).
    int Balance() const {
        std::vector<json> c = Events("currency");
        return c.empty() ? -1 : c.back()["balance"].get<int>();
    }
    int Gained() const {
        int n = 0;
        for (const json& j : Events("currency")) n += std::max(0, j["delta"].get<int>());
        return n;
    }
};

// Plays the level from a fresh store with a recorded replay and any extra script lines after it.
Play PlayLevel(const std::string& replay, const std::vector<std::string>& extra, double seconds,
               const std::string& scene = "Ep001Level001") {
    TempDir dir;
    std::string script = ReadFile(kReplays / replay);
    for (const std::string& line : extra) script += line + "\n";
    WriteFile(dir.Path() / "input.jsonl", script);
    RunResult r = RunQuillbrook({"--headless", "--level", scene, "--prefs", dir / "prefs.db", "--input",
                                 dir / "input.jsonl", "--trace", dir / "trace.jsonl", "--seconds",
                                 std::to_string(seconds)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Play{ReadTrace(dir.Path() / "trace.jsonl")};
}

std::string Tap(double t, const std::string& button) {
    return json{{"t", t}, {"tap", std::string(kRevivePage) + button}}.dump();
}
std::string Native(double t, const std::string& message) { return json{{"t", t}, {"native", message}}.dump(); }

// The fall of the gap replay opens the revive offer at about 17.8 s.
constexpr double kOffer = 18.5;

TEST(LevelPagesReplay, FinishingShowsTheLevelEndPageWithAllThreeMissions) {
    Play p = PlayLevel("ep001level001_finish.jsonl", {}, 28);
    EXPECT_EQ(p.LastState(), "LevelEnd");
    EXPECT_EQ(p.CompletedMissions(), 3);
    EXPECT_TRUE(p.PopupOpened("GameOverPage"));
    ASSERT_EQ(p.Events("level_completed").size(), 1u);
    EXPECT_EQ(p.Events("level_completed")[0]["stars"], 3);
}

TEST(LevelPagesReplay, PayingTheReviveWithSugarCubesAndFinishing) {
    // The replay falls, pays on the offer and walks on from the revive point to the goal.
    Play p = PlayLevel("ep001level001_revive_sc.jsonl", {}, 36);
    ASSERT_EQ(p.Events("death").size(), 1u);
    ASSERT_EQ(p.Events("revive").size(), 1u);
    EXPECT_EQ(p.LastState(), "LevelEnd");
    EXPECT_EQ(p.CompletedMissions(), 3);
    EXPECT_EQ(p.Balance(), 200 - 10 + p.Gained());
    EXPECT_EQ(p.Gained(), 3);
}

TEST(LevelPagesReplay, BurntByTheLitBurnerRevivedForTenCubesAndFinished) {
    // The second level's replay stands on the burner until its flame comes on, pays the offer and waits for the
    // next dark phase to cross.
    Play p = PlayLevel("ep001level002_burnt.jsonl", {}, 46, "Ep001Level002");
    const std::vector<json> deaths = p.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "Burnt");
    ASSERT_EQ(p.Events("revive").size(), 1u);
    EXPECT_TRUE(p.PopupOpened("RevivePage"));
    int paid = 0;
    for (const json& c : p.Events("currency")) paid += std::min(0, c["delta"].get<int>());
    EXPECT_EQ(paid, -10);
    EXPECT_EQ(p.LastState(), "LevelEnd");
    ASSERT_EQ(p.Events("level_completed").size(), 1u);
    EXPECT_EQ(p.Events("level_completed")[0]["stars"], 3);
}

TEST(LevelPagesReplay, LettingTheOfferRunOutEndsTheLevelFailed) {
    Play p = PlayLevel("ep001level001_gap.jsonl", {}, 26);
    EXPECT_TRUE(p.PopupOpened("RevivePage"));
    EXPECT_TRUE(p.PopupOpened("GameOverPage"));
    EXPECT_EQ(p.LastState(), "LevelEnd");
    EXPECT_TRUE(p.Events("revive").empty());
    EXPECT_TRUE(p.Events("level_completed").empty());
}

TEST(LevelPagesReplay, AVideoReviveRevivesOnlyWhenTheVideoWasWatched) {
    Play watched = PlayLevel("ep001level001_gap.jsonl", {Tap(kOffer, "AdButton"), Native(kOffer + 0.5, R"({"cmd":"8","flag":"1"})")}, 20);
    EXPECT_EQ(watched.Events("revive").size(), 1u);
    EXPECT_EQ(watched.LastState(), "WaitingForStart");

    // Closed early: no revive, nothing charged, and the offer still takes the sugar cubes.
    Play closed = PlayLevel("ep001level001_gap.jsonl",
                      {Tap(kOffer, "AdButton"), Native(kOffer + 0.5, R"({"cmd":"8","flag":"0"})")}, 19.3);
    EXPECT_TRUE(closed.Events("revive").empty());
    EXPECT_EQ(closed.LastState(), "WaitingForRevive");
    const int before = closed.Balance();
    Play thenPaid = PlayLevel("ep001level001_gap.jsonl",
                        {Tap(kOffer, "AdButton"), Native(kOffer + 0.5, R"({"cmd":"8","flag":"0"})"), Tap(kOffer + 1.0, "SCButton")}, 20);
    EXPECT_EQ(thenPaid.Events("revive").size(), 1u);
    EXPECT_EQ(thenPaid.Balance(), before - 10);
}

}  // namespace
