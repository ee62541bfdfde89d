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
