// The prize wheel through the executable, booting into the menu: a fresh store's spins by video paid out, the
// countdown across a relaunch, a suspension inside a run and the free spin four hours on, and videos that fail
// (skipped, or never answered across a suspend) leaving the prize to collect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

// Ends in a slash, so a button's path below the wheel's content is added straight onto it.
const std::string kPage = "SpinnerWheel/SpinnerPage/Canvas/Content/";

// Gives one line of the input script with its newline, so calls joined with + make a script; the
// tests join them in rising time.
std::string Tap(double t, const std::string& path) { return json{{"t", t}, {"tap", path}}.dump() + "\n"; }
std::string App(double t, const std::string& what, double away = 0.0) {
    // The away time, in seconds, goes only on a resume: App(4.5, "resume", 3600.0) comes back
    // after an hour, though the script's own time moved half a second.
    json j{{"t", t}, {"app", what}};
    if (what == "resume") j["away"] = away;
    return j.dump() + "\n";
}
// A horizontal pointer swipe of 120 px at mid-height: right spins the prize ring, left the multiplier ring.
std::string Swipe(double t, bool right) {
    const int x0 = right ? 400 : 680, x1 = right ? 520 : 560;
    // Press, move and release are 0.05 s apart, and the release repeats the move's x, so the whole
    // 120 px is covered by the move.
    return json{{"t", t}, {"pointer", "down"}, {"x", x0}, {"y", 900}}.dump() + "\n" +
           json{{"t", t + 0.05}, {"pointer", "move"}, {"x", x1}, {"y", 900}}.dump() + "\n" +
           json{{"t", t + 0.1}, {"pointer", "up"}, {"x", x1}, {"y", 900}}.dump() + "\n";
}

// Each test gets its own fixture and so its own folder. Runs inside one test share store.db unless
// they name another store, which is how a later run continues an earlier one.
class SpinnerReplayTest : public ::testing::Test {
protected:
    // The name makes the script and trace file names, so runs in one test need different names or
    // they overwrite each other. The start time sets the clock, so hours can pass between runs
    // without waiting.
    std::vector<json> Run(const std::string& name, const std::string& utc, const std::string& input, double seconds,
                          const std::string& ads = "complete", const std::string& store = "store") {
        const std::string script = dir / (name + ".input.jsonl");
        WriteFile(script, input);
        const std::string trace = dir / (name + ".jsonl");
        const RunResult run = RunQuillbrook({"--headless", "--utc-start", utc, "--prefs", dir / (store + ".db"),
                                             "--input", script, "--trace", trace, "--ads", ads, "--seconds",
                                             std::to_string(seconds)});
        // An EXPECT, because gtest's ASSERT can't be used in a function that returns a value.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadTrace(trace);
    }
    // Spinner events differ by the key they carry (open, state, ring, collect); those with the key
    // are kept in trace order.
    static std::vector<json> Wheel(const std::vector<json>& trace, const std::string& key) {
        std::vector<json> out;
        for (const json& j : Events(trace, "spinner"))
            if (j.contains(key)) out.push_back(j);
        return out;
    }
    static std::vector<std::string> States(const std::vector<json>& trace) {
        std::vector<std::string> out;
        for (const json& j : Wheel(trace, "state")) out.push_back(j["state"]);
        return out;
    }
    // Adds up gains and losses over the whole run, so it equals the prize only when nothing else
    // changed the balance.
    static int CurrencyDelta(const std::vector<json>& trace) {
        int sum = 0;
        for (const json& j : Events(trace, "currency")) sum += j["delta"].get<int>();
        return sum;
    }
    static bool Has(const std::vector<std::string>& states, const std::string& s) {
        return std::find(states.begin(), states.end(), s) != states.end();
    }
    // (a): a fresh store at 12:00: a spin by video, the bonus spin by video, collected, then a suspend.
    void FreshStoreSpinsByVideo() {
        const std::vector<json> trace =
            Run("a", "2026-12-25T12:00:00Z",
                Tap(2.0, "MainMenuCanvas/MainPage/Spinner") + Tap(3.0, kPage + "Timer/Spin") + Swipe(4.0, true) +
                    Tap(20.0, kPage + "BonusSpin") + Swipe(21.0, false) + Tap(40.0, kPage + "Collect") +
                    App(42.0, "suspend"),
                43.0);
        const std::vector<json> opens = Wheel(trace, "open");
        ASSERT_GE(opens.size(), 2u);
        EXPECT_FALSE(opens[0]["badge"].get<bool>());
        // Four hours are 14400 s. The wheel is opened 2 s into the run, so slightly less is left;
        // ten seconds of slack are allowed.
        EXPECT_GT(opens[0]["left"].get<int>(), 14390);
        EXPECT_LT(opens[0]["left"].get<int>(), 14400);
        EXPECT_EQ(States(trace).front(), "Initial");
        const std::vector<json> rings = Wheel(trace, "ring");
        ASSERT_EQ(rings.size(), 2u);
        EXPECT_EQ(rings[0]["ring"], "top");
        EXPECT_EQ(rings[1]["ring"], "bottom");
        // Listed in slot order. The trace counts slots from 1, hence the - 1 below: top slot 1 and
        // bottom slot 5 give 100 * 5 = 500.
        const int prizes[] = {100, 5, 15, 5, 50, 5, 15, 5}, multipliers[] = {10, 2, 3, 2, 5, 2, 3, 2};
        const int expected = prizes[rings[0]["slot"].get<int>() - 1] * multipliers[rings[1]["slot"].get<int>() - 1];
        EXPECT_EQ(CurrencyDelta(trace), expected);
        ASSERT_EQ(Wheel(trace, "collect").size(), 1u);
        EXPECT_EQ(Wheel(trace, "collect")[0]["collect"], expected);
    }

    TempDir dir;
};

TEST_F(SpinnerReplayTest, AFreshStoreSpinsBothRingsByVideoAndCollectsPrizeTimesMultiplier) { FreshStoreSpinsByVideo(); }

TEST_F(SpinnerReplayTest, TheCountdownRunsAcrossARelaunchAndASuspensionAndTheFreeSpinComesAtFour) {
    FreshStoreSpinsByVideo();
    std::vector<json> trace = Run("b1", "2026-12-25T13:00:00Z",
                                  Tap(2.0, "MainMenuCanvas/MainPage/Spinner") + Tap(3.0, kPage + "Close") +
                                      App(4.0, "suspend") + App(4.5, "resume", 3600.0) +
                                      Tap(6.0, "MainMenuCanvas/MainPage/Spinner") + Tap(7.0, kPage + "Close") +
                                      App(8.0, "suspend"),
                                  9.0);
    // Closing the page also writes an open event, with the value false; only the two openings
    // count here.
    std::vector<json> opens;
    for (const json& j : Wheel(trace, "open"))
        if (j["open"].get<bool>()) opens.push_back(j);
    ASSERT_EQ(opens.size(), 2u);
    // Opened at about 13:00:02 with the spin due around 16:00, some 10798 s are left. The minute
    // of tolerance covers the seconds the scripts take.
    EXPECT_NEAR(opens[0]["left"].get<int>(), 3 * 3600, 60) << "about three hours left at 13:00";
    EXPECT_NEAR(opens[1]["left"].get<int>(), 2 * 3600, 60) << "an hour suspended inside the run";
    EXPECT_EQ(States(trace), (std::vector<std::string>{"Initial", "Initial"}));

    // A minute past the four hours, beyond the 43 s the first run lasted. The swipe comes without
    // tapping Timer/Spin first.
    trace = Run("b2", "2026-12-25T16:01:00Z",
                Tap(2.0, "MainMenuCanvas/MainPage/Spinner") + Swipe(3.5, true) + Tap(20.0, kPage + "Collect"), 21.0);
    const std::vector<json> open = Wheel(trace, "open");
    ASSERT_GE(open.size(), 2u);
    EXPECT_TRUE(open[0]["badge"].get<bool>());
    const std::vector<std::string> states = States(trace);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[1], "WaitingForPrizeSpin") << "a free spin without a video";
    EXPECT_TRUE(Has(states, "AfterSpin"));
    // The run lasts 21 s, so a countdown restarted in it can't have lost 30 s.
    EXPECT_GT(open.back()["left"].get<int>(), 14400 - 30) << "the countdown starts again at the spin";
    EXPECT_GT(CurrencyDelta(trace), 0);
}

TEST_F(SpinnerReplayTest, AFailedBonusVideoLeavesThePrizeToCollect) {
    FreshStoreSpinsByVideo();
    const fs::path store = dir.Path() / "store.db";
    // Each case starts from its own copy; on a shared store the first would use up the free spin
    // the second needs.
    for (const char* copy : {"skip.db", "none.db"}) fs::copy_file(store, dir.Path() / copy);
    // Four hours on: a free prize spin, then the bonus video fails.
    const std::string spin = Tap(2.0, "MainMenuCanvas/MainPage/Spinner") + Swipe(3.5, true);
    struct Case {
        // The ads mode also names the run's files; afterBonus holds script lines put between the
        // bonus tap and the popup's button.
        std::string ads, store, afterBonus;
    };
    // A skipped video fails by itself, while one never answered gets a suspend and resume before
    // the popup is tapped at 26 s.
    for (const Case& c : {Case{"skip", "skip", ""},
                          Case{"none", "none", App(21.0, "suspend") + App(21.5, "resume", 5.0)}}) {
        const std::vector<json> trace =
            Run(c.ads, "2026-12-25T16:05:00Z",
                spin + Tap(20.0, kPage + "BonusSpin") + c.afterBonus + Tap(26.0, kPage + "AdFailed/OK") +
                    Tap(27.0, kPage + "Collect"),
                28.0, c.ads, c.store);
        const std::vector<json> rings = Wheel(trace, "ring");
        // Only the prize ring turned: the failed video gave no multiplier spin.
        ASSERT_EQ(rings.size(), 1u) << c.ads;
        const std::vector<std::string> states = States(trace);
        ASSERT_GE(states.size(), 2u) << c.ads;
        EXPECT_EQ(states.back(), "AfterSpin") << c.ads << ": the popup's button goes back to the prize";
        // Once when the prize ring stops and once more when the popup is dismissed.
        EXPECT_EQ(std::count(states.begin(), states.end(), "AfterSpin"), 2) << c.ads;
        const int prize = rings[0]["prize"].get<int>();
        // The prize is paid unmultiplied, so a 50 on the ring adds exactly 50.
        EXPECT_EQ(CurrencyDelta(trace), prize) << c.ads;
    }
}

}  // namespace
