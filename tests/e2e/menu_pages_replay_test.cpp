// The character page and the settings and quit popups through the executable, booting into the menu: a fresh
// store browses to the first sugar-cube character, buys and uses it, and the next launch opens on it; signed in
// to the game service, the settings store the sign-out and the music switch, and the back key's quit popup ends
// the run cleanly with the app's last suspend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunQuillbrook.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

using namespace quill::e2e;
using nlohmann::json;

const std::string kPage = "Menu_CharacterSelectionPage/CharacterSelectionPage/Canvas/Content/";

std::string Tap(double t, const std::string& path) { return json{{"t", t}, {"tap", path}}.dump() + "\n"; }
std::string Key(double t, const std::string& key) {
    return json{{"t", t}, {"key", key}, {"action", "down"}}.dump() + "\n" +
           json{{"t", t + 0.05}, {"key", key}, {"action", "up"}}.dump() + "\n";
}
// A quick leftward swipe over the carousel: the next character.
std::string SwipeNext(double t) {
    return json{{"t", t}, {"pointer", "down"}, {"x", 800}, {"y", 1080}}.dump() + "\n" +
           json{{"t", t + 0.05}, {"pointer", "move"}, {"x", 500}, {"y", 1080}}.dump() + "\n" +
           json{{"t", t + 0.1}, {"pointer", "up"}, {"x", 500}, {"y", 1080}}.dump() + "\n";
}

class MenuPagesReplayTest : public ::testing::Test {
protected:
    std::vector<json> Run(const std::string& name, const std::string& input, double seconds,
                          const std::map<std::string, std::string>& env = {}, int expectedExit = 0) {
        // The desktop kind: the editor's developer tools put their wipe button over the title's character button.
        const std::string script = dir / (name + ".input.jsonl");
        WriteFile(script, input);
        const std::string trace = dir / (name + ".jsonl");
        const RunResult run = RunQuillbrook({"--headless", "--platform", "desktop", "--utc-start", "2026-12-25T12:00:00Z", "--prefs", dir / "p.db",
                                             "--input", script, "--trace", trace, "--seconds", std::to_string(seconds)},
                                            env);
        EXPECT_EQ(run.exitCode, expectedExit) << run.err;
        return ReadTrace(trace);
    }
    static std::vector<std::string> Characters(const std::vector<json>& trace) {
        std::vector<std::string> out;
        for (const json& j : Events(trace, "character"))
            out.push_back(j["action"].get<std::string>() + " " + std::to_string(j["index"].get<int>()));
        return out;
    }
    TempDir dir;
};

TEST_F(MenuPagesReplayTest, AFreshStoreBuysTheFirstSugarCubeCharacterAndTheNextLaunchOpensOnIt) {
    std::vector<json> trace = Run("a1",
                                  Tap(2.0, "MainMenuCanvas/MainPage/Character") + SwipeNext(3.0) + SwipeNext(4.0) +
                                      Tap(5.0, kPage + "ActionButton") + Tap(6.0, kPage + "ActionButton"),
                                  7.0);
    // Every release re-reads the carousel 0.2 s later, the buying tap's too.
    EXPECT_EQ(Characters(trace),
              (std::vector<std::string>{"selected 1", "selected 2", "unlocked 2", "selected 2", "used 2"}));
    int delta = 0;
    for (const json& j : Events(trace, "currency")) delta += j["delta"].get<int>();
    EXPECT_EQ(delta, -200);
    const std::vector<json> pages = Events(trace, "page");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(pages[1]["open"].get<bool>()) << "using the character closed the page";

    trace = Run("a2", Tap(2.0, "MainMenuCanvas/MainPage/Character") + Tap(3.0, kPage + "ActionButton"), 4.0);
    EXPECT_EQ(Characters(trace), (std::vector<std::string>{"used 2"})) << "the page opened on the saved character";
    quill::Log::SetEcho(false);
    EXPECT_EQ(quill::Preferences::Open(dir / "p.db")->GetInt("CurrentCharacterIndex"), 2);
}

TEST_F(MenuPagesReplayTest, SettingsStoreTheSignOutAndTheMusicSwitchAndTheQuitPopupEndsTheRun) {
    const std::string popups = "PopupCanvas/";
    const std::vector<json> trace =
        Run("d",
            Tap(2.0, "MainMenuCanvas/MainPage/Settings") + Tap(3.0, popups + "Settings/Content/Panel/Buttons/SignOut") +
                Tap(3.5, popups + "Settings/Content/Panel/Buttons/Music") + Tap(4.0, popups + "Settings/Content/Panel/Close") +
                Key(5.0, "Escape") + Key(6.0, "Escape") + Tap(7.0, popups + "Quit/Content/Panel/Confirm"),
            30.0, {{"QUILLBROOK_GAME_SERVICE_SIGNED_IN", "1"}});
    ASSERT_EQ(Events(trace, "quit").size(), 1u);
    std::vector<std::string> popupsShown;
    for (const json& j : Events(trace, "popup"))
        popupsShown.push_back(j["name"].get<std::string>() + (j["open"].get<bool>() ? " open" : " closed"));
    EXPECT_EQ(popupsShown, (std::vector<std::string>{"SettingsPopup open", "SettingsPopup closed", "QuitPopup open"}))
        << "the second back press changed nothing";
    const std::vector<json> end = Events(trace, "end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_LT(end[0]["frames"].get<long long>(), 60 * 9) << "the run ended at the confirm, not at --seconds";
    quill::Log::SetEcho(false);
    auto store = quill::Preferences::Open(dir / "p.db");
    EXPECT_EQ(store->GetString("AuthenticationChoise"), "false");
    EXPECT_EQ(store->GetInt("AudioMusicMuted"), 1);
    EXPECT_TRUE(store->HasKey("SuspendTimeStamp")) << "quitting delivered the last suspend";
}

}  // namespace

TEST_F(MenuPagesReplayTest, AVideoUnlocksTheAdCharacterOnlyWhenItCompletes) {
    const std::string declined = json{{"cmd", "8"}, {"flag", "0"}}.dump();
    const std::string completed = json{{"cmd", "8"}, {"flag", "1"}}.dump();
    auto native = [](double t, const std::string& m) { return json{{"t", t}, {"native", m}}.dump() + "\n"; };
    const std::vector<json> trace = Run("b",
                                        Tap(2.0, "MainMenuCanvas/MainPage/Character") + SwipeNext(3.0) +
                                            Tap(4.0, kPage + "ActionButton") + native(5.0, declined) +
                                            Tap(6.0, kPage + "ActionButton") + native(7.0, completed) +
                                            Tap(8.0, kPage + "ActionButton"),
                                        9.0);
    int videos = 0;
    for (const json& j : Events(trace, "native_out")) videos += j["message"] == R"({"cmd":"6"})";
    EXPECT_EQ(videos, 2) << "the declined video left the button asking for one";
    std::vector<std::string> changes;
    for (const std::string& c : Characters(trace))
        if (c.rfind("selected", 0) != 0) changes.push_back(c);
    EXPECT_EQ(changes, (std::vector<std::string>{"unlocked 1", "used 1"}));
}

// (c) The level's end: its character button opens the page over the end page, the back key leaves the level
// alone while the page is open, and closing gives back a working end page.
TEST(LevelCharacterPageReplay, TheLevelEndOpensThePageAndClosingItReturnsToAWorkingEndPage) {
    TempDir dir;
    const std::string page = "Menu_CharacterSelectionPage/CharacterSelectionPage/Canvas/Content/";
    const std::string end = "LevelUI/GameOverPage/Content/EndContent/";
    auto key = [](double t, const std::string& k) {
        return json{{"t", t}, {"key", k}, {"action", "down"}}.dump() + "\n" +
               json{{"t", t + 0.05}, {"key", k}, {"action", "up"}}.dump() + "\n";
    };
    const std::string input = json{{"t", 6.0}, {"pointer", "down"}, {"x", 540}, {"y", 960}}.dump() + "\n" +
                              json{{"t", 6.05}, {"pointer", "up"}, {"x", 540}, {"y", 960}}.dump() + "\n" + key(7.0, "Y") +
                              Tap(10.0, end + "Character") + key(11.0, "Escape") + Tap(12.0, page + "Close") +
                              Tap(13.0, end + "NextLevel");
    WriteFile(dir / "input.jsonl", input);
    const RunResult run = RunQuillbrook({"--headless", "--level", "Ep001Level001", "--prefs", dir / "p.db", "--input",
                                         dir / "input.jsonl", "--trace", dir / "t.jsonl", "--seconds", "15"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> trace = ReadTrace(dir / "t.jsonl");
    ASSERT_EQ(Events(trace, "level_completed").size(), 1u);
    const std::vector<json> pages = Events(trace, "page");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0]["open"].get<bool>());
    EXPECT_FALSE(pages[1]["open"].get<bool>());
    // The back key at 11 s left the level alone; the end page's next button (pressed at 13 s) takes the player to
    // the map, which plays the next level's unlock.
    std::vector<std::string> scenesAfterEnd;
    for (const json& j : Events(trace, "scene"))
        if (j["t"].get<double>() > 8.0) scenesAfterEnd.push_back(std::to_string(j["t"].get<double>() > 13.0) + j["name"].get<std::string>());
    EXPECT_EQ(scenesAfterEnd, (std::vector<std::string>{"1MainMenu"}));
    ASSERT_EQ(Events(trace, "level_unlocked").size(), 1u);
    EXPECT_EQ(Events(trace, "level_unlocked")[0]["scene"], "Ep001Level002");
}

// (e) Offline, the fourth level start of one run ends with the square's turn: it stays hidden, and the key C
// offers nothing either.
TEST(LevelCharacterPageReplay, OfflineTheSquareStaysHiddenAtItsTurn) {
    TempDir dir;
    const std::string end = "LevelUI/GameOverPage/Content/EndContent/";
    auto key = [](double t, const std::string& k) {
        return json{{"t", t}, {"key", k}, {"action", "down"}}.dump() + "\n" +
               json{{"t", t + 0.05}, {"key", k}, {"action", "up"}}.dump() + "\n";
    };
    auto touch = [](double t) {
        return json{{"t", t}, {"pointer", "down"}, {"x", 540}, {"y", 960}}.dump() + "\n" +
               json{{"t", t + 0.05}, {"pointer", "up"}, {"x", 540}, {"y", 960}}.dump() + "\n";
    };
    std::string input;
    for (int play = 0; play < 4; ++play) {
        const double t0 = play * 12.0;
        input += touch(t0 + 6.0) + key(t0 + 7.0, "Y");
        if (play < 3) input += Tap(t0 + 10.0, end + "RestartSmall");
    }
    input += key(46.0, "C");
    WriteFile(dir / "input.jsonl", input);
    const RunResult run = RunQuillbrook({"--headless", "--level", "Ep001Level001", "--prefs", dir / "p.db", "--input",
                                         dir / "input.jsonl", "--trace", dir / "t.jsonl", "--seconds", "48"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> trace = ReadTrace(dir / "t.jsonl");
    ASSERT_GE(Events(trace, "level_completed").size(), 4u) << "at least four plays in one run";
    for (const json& j : Events(trace, "analytics")) EXPECT_NE(j["name"], "CrossPromoSquareShown");
    for (const json& j : Events(trace, "log"))
        EXPECT_EQ(j["text"].get<std::string>().find("Showing Cross Promotion"), std::string::npos);
}

namespace {

// The bot finishes the first level with every character of the library as the saved one.
class CharacterBotRun : public ::testing::TestWithParam<int> {};

TEST_P(CharacterBotRun, TheBotFinishesTheFirstLevelWithTheSavedCharacter) {
    TempDir dir;
    const std::string prefs = dir / "p.db";
    {
        quill::Log::SetEcho(false);
        quill::Preferences::Open(prefs)->SetInt("CurrentCharacterIndex", GetParam());
    }
    const RunResult run = RunQuillbrook({"--headless", "--level", "Ep001Level001", "--bot", "--prefs", prefs,
                                         "--utc-start", "2026-12-25T12:00:00Z", "--trace", dir / "t.jsonl"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("bot: Ep001Level001: completed"), std::string::npos) << run.out;
    EXPECT_EQ(Events(ReadTrace(dir / "t.jsonl"), "level_completed").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterBotRun, ::testing::Range(0, 6));

}  // namespace
