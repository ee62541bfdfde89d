// The level-end page and the pause page with the content's level UI: the buttons of a completed and a failed
// level, the rewarded button and cross-promotion square by level count, the back key, pausing and resuming.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/InputEvent.h"
#include "game/character/UserInput.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "LevelPagesFixture.h"

namespace game::test {
namespace {

// Plays a level to its end or pauses it, then works the pages through their buttons or the back
// key and reads back what is shown, paid or loaded. Tests call Load and StartPlay before they
// touch a page, and set static counters before the load. Press runs one frame after the click, so
// checks right after it see the page's first reaction, while clips and scene changes need Seconds.
// Static state outlives a load, so looped cases set the values they depend on again.
class LevelEndTest : public LevelPagesFixture {
protected:
    // Press and release go into separate frames, and the key is up again afterwards, so the next
    // call counts as a new press.
    void PressBackKey() {
        Input().Queue(quill::InputEvent::KeyDown("Escape"));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp("Escape"));
        Step(1, kDt);
    }
    std::string Scene() const { return runtime->ActiveScene().Name(); }
    static constexpr const char* kEnd = "GameOverPage/Content/EndContent/";
};

TEST_F(LevelEndTest, ACompletedLevelOffersNextAndRestartAndAFailedOneMenuAndRestart) {
    struct Case {
        bool completed;
        const char* topic;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const std::vector<Case> cases = {
        {true, "关卡完成！", {"NextLevel", "RestartSmall"}, {"Menu", "RestartBig", "RewardedAd"}},
        {false, "关卡失败！", {"Menu", "RestartBig"}, {"NextLevel", "RestartSmall", "RewardedAd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        Load();
        StartPlay();
        // Completion goes through the level manager, while failure is asked of the pages directly,
        // with no death or revive offer before it.
        if (c.completed) Manager()->OnLevelCompleted();
        else Pages()->EndFailedLevel();
        Step(1, kDt);
        EXPECT_TRUE(End()->IsShown());
        for (const char* b : c.shown) EXPECT_TRUE(Shown(std::string(kEnd) + b)) << b;
        for (const char* b : c.hidden) EXPECT_FALSE(Shown(std::string(kEnd) + b)) << b;
        EXPECT_EQ(TextOf("MissionsPanel/Panel/Topic"), c.topic);
        // The panel stays at the level end, and the currency display with its store button.
        Missions()->Close();
        EXPECT_TRUE(Missions()->IsOpen());
        EXPECT_TRUE(Shown("CurrencyHUD/Counter"));
        EXPECT_TRUE(Shown("CurrencyHUD/MoreButton"));
        EXPECT_TRUE(LoggedContaining(c.completed ? "闯关成功-------------" : "闯关失败-------------"));
    }
}

TEST_F(LevelEndTest, TheRewardedButtonShowsAtTheFifthLevelStartAndTheSquareIsAskedForAtTheFourth) {
    struct Case {
        int startsBefore;  // level starts counted before this one
        bool rewarded;
        bool square;
        int counterAfter;
    };
    // The start under test adds one to the count. With 3 before, it is the fourth: the square is
    // asked for and the counter reads 4. With 4 before, it is the fifth: the button shows, no
    // square is asked for and the counter returns to 0. With 2 before, neither happens and it
    // reads 3.
    for (const Case& c : {Case{3, false, true, 4}, Case{4, true, false, 0}, Case{2, false, false, 3}}) {
        SCOPED_TRACE(c.startsBefore);
        int squares = 0;
        GameManager::GameplaysSinceLastCrossPromoSquare = c.startsBefore;
        Load();
        // Bound after the load: the hub's own square binds the hook when the level loads.
        const quill::Connection squareHook = CrossPromoHooks::OpenSquare.Bind([&squares] { ++squares; });
        StartPlay();
        Manager()->OnLevelCompleted();
        Step(1, kDt);
        EXPECT_EQ(Shown(std::string(kEnd) + "RewardedAd"), c.rewarded);
        EXPECT_EQ(squares, c.square ? 1 : 0);
        EXPECT_EQ(GameManager::GameplaysSinceLastCrossPromoSquare, c.counterAfter);
        if (c.rewarded) {
            EXPECT_EQ(TextOf(std::string(kEnd) + "RewardedAd/Amount"), "+150");
        }
    }
}

TEST_F(LevelEndTest, TheLevelEndAndStoreVideosPayOnceAndShowTheirResult) {
    // Four counted starts make this the fifth, the one at which the rewarded button shows.
    GameManager::GameplaysSinceLastCrossPromoSquare = 4;
    Load();
    StartPlay();
    Manager()->OnLevelCompleted();
    Step(1, kDt);
    ASSERT_TRUE(Press(std::string(kEnd) + "RewardedAd"));
    VideoAnswer(true);
    VideoAnswer(true);  // a repeated report pays nothing more
    // The fixture saves 200 coins and the video pays 150. Paying for the repeated report as well
    // would give 500.
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 350);
    EXPECT_TRUE(Shown("VideoResult/Content/Success"));
    EXPECT_EQ(TextOf("VideoResult/Content/Success/Amount"), "150");
    // The stored amount has already changed; the display gets a second to catch up with it.
    Seconds(1.0);
    EXPECT_EQ(TextOf("CurrencyHUD/Counter/Amount"), "350");
    ASSERT_TRUE(Press("VideoResult/Content/Close"));
    Seconds(0.5);

    ASSERT_TRUE(Press("CurrencyHUD/MoreButton"));
    EXPECT_EQ(TextOf("CurrencyStore/Content/Store/VideoOffer/Amount"), "50");
    ASSERT_TRUE(Press("CurrencyStore/Content/Store/VideoOffer"));
    // The failed answer comes first, so the press after it also proves that the offer can be used
    // again.
    VideoAnswer(false);
    // ActiveSelf reads the object's own flag, whatever the state of its parents, whereas Shown
    // needs the whole chain to be active.
    EXPECT_TRUE(UI("VideoResult/Content/Failed")->ActiveSelf());  // the failed form, shown when it is opened
    EXPECT_FALSE(UI("VideoResult/Content/Success")->ActiveSelf());
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 350);
    ASSERT_TRUE(Press("CurrencyStore/Content/Store/VideoOffer"));
    VideoAnswer(true);
    VideoAnswer(true);
    // One payment of 50 on top of 350; the second report again adds nothing.
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 400);
    EXPECT_TRUE(Shown("VideoResult/Content/Success"));
    EXPECT_EQ(TextOf("VideoResult/Content/Success/Amount"), "50");
    ASSERT_TRUE(Press("CurrencyStore/Content/Store/Close"));
    EXPECT_FALSE(CurrencyStorePage::Instance->IsOpen());
}

TEST_F(LevelEndTest, TheBackKeyActsAsNextLevelOrMenuButNotOverTheStore) {
    struct Case {
        bool completed;
        bool storeOpen;
        const char* scene;
        bool returningWithoutCompletion;
    };
    for (const Case& c : {Case{true, false, "MainMenu", false}, Case{false, false, "MainMenu", true},
                          Case{false, true, "Walk", false}}) {
        SCOPED_TRACE(std::string(c.completed ? "completed" : "failed") + (c.storeOpen ? ", store open" : ""));
        // The flag is static and the failed case leaves it true, so without this reset the store
        // case after it would start from the wrong value.
        MenuHooks::ReturningWithoutCompletion = false;
        Load();
        StartPlay();
        if (c.completed) Manager()->OnLevelCompleted();
        else Pages()->EndFailedLevel();
        Step(1, kDt);
        if (c.storeOpen) {
            ASSERT_TRUE(Press("CurrencyHUD/MoreButton"));
        }
        // Also catches a store left open by an earlier case, which would swallow the back key.
        EXPECT_EQ(CurrencyStorePage::Instance->IsOpen(), c.storeOpen);
        PressBackKey();
        // Long enough for the change to the menu. With the store open, the same wait shows that no
        // delayed change follows either.
        Seconds(1.5);
        EXPECT_EQ(Scene(), c.scene);
        EXPECT_EQ(MenuHooks::ReturningWithoutCompletion, c.returningWithoutCompletion);
    }
}

TEST_F(LevelEndTest, PausingFreezesTimeAndResumingGivesTouchBackAShortWhileLater) {
    Load();
    StartPlay();
    Step(2, kDt);
    ASSERT_TRUE(Shown("PauseButton"));
    ASSERT_TRUE(Press("PauseButton"));
    EXPECT_EQ(quill::Time::TimeScale(), 0.0);
    EXPECT_TRUE(GameManager::Paused);
    EXPECT_TRUE(Shown("PausePage/Content/Regular/Resume"));
    EXPECT_TRUE(Shown("MissionsPanel/Panel"));  // every mission, at once
    EXPECT_FALSE(UserInput::Instance->InputEnabled());
    ASSERT_TRUE(Press("PausePage/Content/Regular/Resume"));
    EXPECT_EQ(quill::Time::TimeScale(), 1.0);
    EXPECT_FALSE(GameManager::Paused);
    EXPECT_FALSE(Shown("MissionsPanel/Panel"));
    // Resuming restores the time scale at once but not touch: it is still off one frame after the
    // press and back within 0.12 s.
    EXPECT_FALSE(UserInput::Instance->InputEnabled());
    Seconds(0.12);
    EXPECT_TRUE(UserInput::Instance->InputEnabled());
    // The pause button follows the state: gone once the character is dead.
    Player()->Die(DeathCause::Hit);
    Step(2, kDt);
    EXPECT_FALSE(Shown("PauseButton"));
}

TEST_F(LevelEndTest, ThePausePagesClipsPlayWhileTheLevelStandsStill) {
    Load();
    StartPlay();
    Step(2, kDt);
    // This reference is used through every pause and resume below, which works because the page is
    // hidden and shown again rather than rebuilt.
    const quill::Transform& page = UI("PausePage/Content")->GetTransform();
    ASSERT_TRUE(Press("PauseButton"));
    ASSERT_EQ(quill::Time::TimeScale(), 0.0);
    // Level time stands still here, so the page can only grow if its clip advances on unscaled
    // time.
    Seconds(0.1);
    const float growing = page.LocalScale().x;
    EXPECT_GT(growing, 0.0f);
    // By 0.4 s after the opening the clip has ended and must leave the page at exactly full size.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(page.LocalScale().x, 1.0f);
    EXPECT_EQ(quill::Time::TimeScale(), 0.0) << "the clip gave no time to the level";

    ASSERT_TRUE(Press("PausePage/Content/Regular/Resume"));
    EXPECT_EQ(quill::Time::TimeScale(), 1.0) << "the level goes on under the leaving page";
    EXPECT_TRUE(Shown("PausePage/Content"));
    // The leaving clip hides the page at its end, within these 0.3 s.
    Seconds(0.3);
    EXPECT_FALSE(Shown("PausePage/Content"));
    // Pausing again while it leaves brings it back whole.
    ASSERT_TRUE(Press("PauseButton"));
    Step(2, kDt);
    // Only the single frame that Press runs lies between resuming and pausing, so the second pause
    // meets the leaving clip halfway.
    ASSERT_TRUE(Press("PausePage/Content/Regular/Resume"));
    ASSERT_TRUE(Press("PauseButton"));
    // Longer than the leaving clip takes, so a clip that was not cancelled would have hidden the
    // page by now.
    Seconds(0.5);
    EXPECT_TRUE(Shown("PausePage/Content"));
    EXPECT_FLOAT_EQ(page.LocalScale().x, 1.0f);
}

TEST_F(LevelEndTest, TheStoreShrinksAwayAndTheLevelEndPageTakesTapsMeanwhile) {
    Load();
    StartPlay();
    Manager()->OnLevelCompleted();
    // Lets the level-end page finish opening before the store is opened over it.
    Seconds(0.5);
    ASSERT_TRUE(Press("CurrencyHUD/MoreButton"));
    Seconds(0.4);
    ASSERT_TRUE(CurrencyStorePage::Instance->IsOpen());
    ASSERT_TRUE(Press("CurrencyStore/Content/Store/Close"));
    // IsOpen turns false with the press itself while the store is still visible, so the two checks
    // differ for as long as the closing clip runs.
    EXPECT_FALSE(CurrencyStorePage::Instance->IsOpen());
    EXPECT_TRUE(Shown("CurrencyStore/Content/Store")) << "its closing clip plays";
    PressBackKey();  // acts on the level-end page, as the store is on its way out
    Seconds(1.5);
    // For a completed level the back key acts as the next-level button, which leads to the menu
    // scene.
    EXPECT_EQ(Scene(), "MainMenu");
}

}  // namespace
}  // namespace game::test
