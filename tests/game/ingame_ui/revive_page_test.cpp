// The death routine and the revive offer in a small level with the content's level UI: prices by try and the
// fourth death, the countdown, paying with sugar cubes or a video (completed or not), the offer's buttons
// following the balance at every death, and a level completed during the death reaction or the offer.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "game/ingame_ui/ObjectWithStates.h"
#include "LevelPagesFixture.h"

namespace game::test {
namespace {

class RevivePageTest : public LevelPagesFixture {};

TEST_F(RevivePageTest, ThreeRevivesCostTenTwentyThirtyAndTheFourthDeathEndsTheLevel) {
    Load();
    StartPlay();
    for (int price : {10, 20, 30}) {
        SCOPED_TRACE(price);
        const int before = ResourceManager::CurrentSCAmount();
        DieAndWait();
        ASSERT_TRUE(Revive()->IsOpen());
        EXPECT_EQ(Manager()->GameState, GameState::WaitingForRevive);
        EXPECT_EQ(TextOf("RevivePage/Content/SCButton/Ready/Price"), std::to_string(price));
        EXPECT_TRUE(Press("RevivePage/Content/SCButton"));
        EXPECT_FALSE(Revive()->IsOpen());
        EXPECT_EQ(ResourceManager::CurrentSCAmount(), before - price);
        EXPECT_EQ(Manager()->GameState, GameState::WaitingForStart);
        StartPlay();
    }
    EXPECT_EQ(Manager()->TryCount, 4);
    DieAndWait();
    EXPECT_FALSE(Revive()->IsOpen());
    EXPECT_FALSE(Shown("RevivePage/Content"));
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_TRUE(Shown("GameOverPage/Content/EndContent/Menu"));
    EXPECT_TRUE(Shown("GameOverPage/Content/EndContent/RestartBig"));
    EXPECT_FALSE(Shown("GameOverPage/Content/EndContent/NextLevel"));
    EXPECT_EQ(TextOf("MissionsPanel/Panel/Topic"), "关卡失败！");
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 140);
}

TEST_F(RevivePageTest, TheOfferRunsOutAfterFiveSecondsAndTheLevelEndsFailed) {
    Load();
    StartPlay();
    DieAndWait();
    ASSERT_TRUE(Revive()->IsOpen());
    Seconds(2.5);
    const auto* timer = UI("RevivePage/Content/Timer")->GetComponent<quill::Slider>();
    EXPECT_NEAR(timer->Value(), 0.5f, 0.05f);
    Seconds(2.3);
    EXPECT_TRUE(Revive()->IsOpen());
    Seconds(0.4);
    EXPECT_FALSE(Revive()->IsOpen());
    // Declining ends the level: nothing waits for a revive any more.
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_TRUE(Shown("GameOverPage/Content/EndContent/Menu"));
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 200);
    Manager()->Revive();
    EXPECT_EQ(Manager()->TryCount, 1);
}

TEST_F(RevivePageTest, SkippingEndsTheLevelAndAPressedVideoIgnoresTheOtherButtons) {
    Load();
    StartPlay();
    DieAndWait();
    EXPECT_TRUE(Press("RevivePage/Content/AdButton"));
    EXPECT_TRUE(Press("RevivePage/Content/SkipButton"));  // ignored while the video plays
    EXPECT_TRUE(Revive()->IsOpen());
    VideoAnswer(false);  // closed without its reward: the page is usable again, nothing charged
    EXPECT_TRUE(Revive()->IsOpen());
    EXPECT_EQ(Manager()->GameState, GameState::WaitingForRevive);
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 200);
    EXPECT_TRUE(Press("RevivePage/Content/SkipButton"));
    EXPECT_FALSE(Revive()->IsOpen());
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    VideoAnswer(true);  // a late answer revives nothing
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
    EXPECT_EQ(Manager()->TryCount, 1);
}

TEST_F(RevivePageTest, TheFailedPageOpensOnceTheOffersClosingClipHasPlayed) {
    Load();
    StartPlay();
    DieAndWait();
    EXPECT_TRUE(Press("RevivePage/Content/SkipButton"));
    EXPECT_EQ(Manager()->GameState, GameState::LevelEnd) << "the state doesn't wait for the clip";
    EXPECT_TRUE(Shown("RevivePage/Content"));
    EXPECT_FALSE(Shown("GameOverPage/Content"));
    Seconds(0.3);
    EXPECT_FALSE(Shown("RevivePage/Content"));
    EXPECT_TRUE(Shown("GameOverPage/Content/EndContent/RestartBig"));
}

TEST_F(RevivePageTest, TheSugarCubeButtonFollowsTheBalanceAtEveryDeath) {
    SaveData::SaveSCAmount(5);
    Load();
    StartPlay();
    auto scReady = [this] {
        const auto* button = UI("RevivePage/Content/SCButton")->GetComponent<quill::Button>();
        return button->interactable && Shown("RevivePage/Content/SCButton/Ready") &&
               !Shown("RevivePage/Content/SCButton/NotReady");
    };
    DieAndWait();  // price 10 with 5 cubes
    EXPECT_FALSE(scReady());
    EXPECT_TRUE(Press("RevivePage/Content/AdButton"));
    VideoAnswer(true);
    EXPECT_FALSE(Revive()->IsOpen());
    EXPECT_EQ(Manager()->TryCount, 2);
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 5);

    StartPlay();
    ResourceManager::AddSC(30);  // cubes collected since
    DieAndWait();                // price 20 with 35 cubes
    EXPECT_TRUE(scReady());
    EXPECT_TRUE(Press("RevivePage/Content/SCButton"));
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 15);
    EXPECT_EQ(Manager()->TryCount, 3);

    StartPlay();
    DieAndWait();  // price 30 with 15 cubes
    EXPECT_FALSE(scReady());
    Revive()->ReviveWithSC();  // refused even when called directly
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 15);
    EXPECT_TRUE(Revive()->IsOpen());
}

// The counter was seen one cube flight and one paid revive out of date (251 shown, 241 stored): it showed what
// the last flight counted and never read the wallet again.
TEST_F(RevivePageTest, TheEndPageShowsTheBalanceLeftAfterAPaidReviveAndFollowsItsChanges) {
    SaveData::SaveSCAmount(250);
    Load();
    StartPlay();
    const std::string amount = "CurrencyHUD/Counter/Amount";
    ResourceManager::AddSC(1);  // a cube collected: it flies into the counter, which counts it when it lands
    Pages()->CollectSC();
    Seconds(4.5);  // landed, and the counter slid away
    EXPECT_EQ(TextOf(amount), "251");

    DieAndWait();
    ASSERT_TRUE(Press("RevivePage/Content/SCButton"));
    EXPECT_EQ(TextOf(amount), "241");
    StartPlay();
    DieAndWait();
    ASSERT_TRUE(Press("RevivePage/Content/SkipButton"));
    Seconds(1.0);
    ASSERT_TRUE(End()->IsShown());
    ASSERT_TRUE(Shown("CurrencyHUD/Counter"));
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), 241);
    EXPECT_EQ(TextOf(amount), std::to_string(ResourceManager::CurrentSCAmount()));

    ResourceManager::DeductSC(40);  // a purchase from the end page
    Step(1, kDt);
    EXPECT_EQ(TextOf(amount), "201");
}

TEST_F(RevivePageTest, ALevelCompletedDuringTheDeathReactionOrTheOfferKeepsItsResultAndChargesNothing) {
    for (bool offerOpen : {false, true}) {
        SCOPED_TRACE(offerOpen ? "offer open" : "death reaction");
        SaveData::SaveSCAmount(200);
        Load();
        StartPlay();
        Player()->Die(DeathCause::Squished);
        Seconds(offerOpen ? 1.2 : 0.5);
        EXPECT_EQ(Revive()->IsOpen(), offerOpen);
        Manager()->OnLevelCompleted();
        Seconds(1.0);
        EXPECT_FALSE(Revive()->IsOpen());
        EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
        EXPECT_TRUE(Shown("GameOverPage/Content/EndContent/NextLevel"));
        EXPECT_FALSE(Shown("GameOverPage/Content/EndContent/Menu"));
        EXPECT_EQ(TextOf("MissionsPanel/Panel/Topic"), "关卡完成！");
        Revive()->ReviveWithSC();
        VideoAnswer(true);
        Seconds(6.0);  // no countdown left to fail the level
        EXPECT_EQ(ResourceManager::CurrentSCAmount(), 200);
        EXPECT_EQ(Manager()->GameState, GameState::LevelEnd);
        EXPECT_FALSE(Shown("GameOverPage/Content/EndContent/Menu"));
    }
}

}  // namespace
}  // namespace game::test
