// The menu's small popups on the shipped scene: the settings popup's game-service buttons for each sign-in state
// and the stored choice, the music switch inside it, and the back key's quit popup that ends the run with the
// app's last suspend.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/GameService.h"
#include "game/core/TimeManager.h"
#include "game/menus/QuitPopup.h"
#include "game/menus/SettingsPopup.h"
#include "MenuFixture.h"

namespace game::test {
namespace {

// Works the settings and quit popups by clicking buttons at their scene paths, then checks which
// objects show and what the preference store holds. Each click also runs a frame, and the open and
// close helpers wait half a second more for the popup to settle. Trace lines are parsed as they
// arrive and kept in the fixture, so a test can count events by name. The trace sink and the
// sign-in state are global, which is why the destructor resets both.
class SettingsPopupTest : public MenuFixture {
protected:
    SettingsPopupTest() {
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    }
    ~SettingsPopupTest() override {
        quill::Trace::SetSink({});
        quill::GameService::SetSignedIn(false);
    }
    void PressBack() {
        Input().Queue(quill::InputEvent::KeyDown("Escape"));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp("Escape"));
        Step(1, kDt);
    }
    // Returns false when the object is missing, has no button, or the button refuses the click.
    // The frame is stepped in every case.
    bool Click(const std::string& path) {
        quill::GameObject* o = Find(path);
        quill::Button* b = o ? o->GetComponent<quill::Button>() : nullptr;
        const bool clicked = b && b->Click();
        Step(1, kDt);
        return clicked;
    }
    void OpenSettings() {
        ASSERT_TRUE(Click("MainMenuCanvas/MainPage/Settings"));
        Seconds(0.5);
    }
    void CloseSettings() {
        ASSERT_TRUE(Click("PopupCanvas/Settings/Content/Panel/Close"));
        Seconds(0.5);
    }
    bool SignInShown() const { return Shown("PopupCanvas/Settings/Content/Panel/Buttons/SignIn"); }
    bool SignOutShown() const { return Shown("PopupCanvas/Settings/Content/Panel/Buttons/SignOut"); }
    // Lines without an event field read as an empty string, so they are passed over instead of
    // throwing.
    int Count(const std::string& event) const {
        int n = 0;
        for (const nlohmann::json& line : trace) n += line.value("event", "") == event;
        return n;
    }

    std::vector<nlohmann::json> trace;
};

TEST_F(SettingsPopupTest, TheGameServiceButtonsFollowTheSignInStateAndASignOutIsStored) {
    quill::GameService::SetSignedIn(true);
    LoadMenu();
    ASSERT_TRUE(Shown("MainMenuCanvas/MainPage/Settings")) << "the menu holds the settings popup";
    OpenSettings();
    EXPECT_TRUE(Shown("PopupCanvas/Settings/Content"));
    EXPECT_FALSE(SignInShown());
    EXPECT_TRUE(SignOutShown());
    // Being signed in stores nothing by itself; the key appears only after the player presses
    // sign-out.
    EXPECT_FALSE(Prefs().HasKey(SaveData::AuthenticationChoiceKey));

    ASSERT_TRUE(Click("PopupCanvas/Settings/Content/Panel/Buttons/SignOut"));
    EXPECT_EQ(Prefs().GetString(SaveData::AuthenticationChoiceKey), "false");
    // The service still reports signed in, so the swap of the two buttons comes from the stored
    // choice.
    EXPECT_TRUE(SignInShown());
    EXPECT_FALSE(SignOutShown());
    EXPECT_TRUE(quill::GameService::IsSignedIn()) << "signing out only stores the choice";

    // Signed out now (after the sign-out): only the sign-in button; pressing it starts nothing.
    CloseSettings();
    EXPECT_FALSE(Shown("PopupCanvas/Settings/Content"));
    // The state changes while the popup is closed, and opening it again is what refreshes the
    // buttons.
    quill::GameService::SetSignedIn(false);
    OpenSettings();
    EXPECT_TRUE(SignInShown());
    EXPECT_FALSE(SignOutShown());
    ASSERT_TRUE(Click("PopupCanvas/Settings/Content/Panel/Buttons/SignIn"));
    EXPECT_FALSE(quill::GameService::IsSignedIn());
    // The stored choice must survive the press: "false" is not overwritten by a sign-in that never
    // started.
    EXPECT_EQ(Prefs().GetString(SaveData::AuthenticationChoiceKey), "false");
}

TEST_F(SettingsPopupTest, NotSignedInTheSignOutButtonKeepsItsLookAndTheMusicSwitchIsStored) {
    LoadMenu();
    OpenSettings();
    EXPECT_TRUE(SignInShown());
    EXPECT_FALSE(SignOutShown());
    CloseSettings();
    // A sign-out button left shown (the designer's start look) keeps its visibility while not signed in.
    Find("PopupCanvas/Settings/Content/Panel/Buttons/SignOut")->SetActive(true);
    // The earlier opening left the button hidden and this one leaves it shown, so opening while
    // not signed in does not touch its visibility.
    OpenSettings();
    EXPECT_TRUE(SignInShown());
    EXPECT_TRUE(SignOutShown());

    ASSERT_FALSE(SaveData::IsMusicMuted());
    ASSERT_TRUE(Click("PopupCanvas/Settings/Content/Panel/Buttons/Music"));
    EXPECT_TRUE(SaveData::IsMusicMuted());
    EXPECT_EQ(Prefs().GetInt(SaveData::AudioMusicMutedKey), 1);
    EXPECT_TRUE(Shown("PopupCanvas/Settings/Content/Panel/Buttons/Music/Off"));
    // The music switch must leave the sound effects setting alone.
    EXPECT_FALSE(SaveData::IsSFXMuted());
}

TEST_F(SettingsPopupTest, TheBackKeyAsksBeforeQuittingAndTheConfirmEndsTheRunWithALastSuspend) {
    LoadMenu();
    Seconds(0.5);
    PressBack();
    ASSERT_TRUE(Shown("PopupCanvas/Quit/Content"));
    PressBack();  // the open quit popup blocks the back key
    EXPECT_TRUE(Shown("PopupCanvas/Quit/Content"));
    EXPECT_FALSE(runtime->QuitRequested());

    // Cancelling closes it, and a new back press asks again.
    ASSERT_TRUE(Click("PopupCanvas/Quit/Content/Panel/Cancel"));
    Seconds(0.5);
    // The popup has to be gone before the next press, since an open one would swallow the key.
    EXPECT_FALSE(Shown("PopupCanvas/Quit/Content"));
    PressBack();
    ASSERT_TRUE(Shown("PopupCanvas/Quit/Content"));

    {
        quill::Runtime::BuildScope build(*runtime);
        // The final suspend is checked through a TimeManager, so one is added and given a frame
        // before the quit is confirmed.
        quill::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    }
    Step(1, kDt);
    int paused = 0;
    const quill::Connection pause = TimeManager::OnApplicationPaused.Subscribe([&] { ++paused; });
    ASSERT_TRUE(Click("PopupCanvas/Quit/Content/Panel/Confirm"));
    // Confirming only requests the quit and records one trace event. The runtime is still alive,
    // so the test makes the exit suspend itself and expects exactly one pause and a stored time
    // stamp.
    EXPECT_TRUE(runtime->QuitRequested());
    EXPECT_EQ(Count("quit"), 1);
    runtime->SuspendForExit();
    EXPECT_EQ(paused, 1);
    EXPECT_TRUE(Prefs().HasKey(TimeManager::SuspendTimeStampKey));
}

}  // namespace
}  // namespace game::test
