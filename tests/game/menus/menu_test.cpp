// The menu scene's coordinator on the shipped scene: the level state machine's hooks, the back key and the
// quit popup, the buttons of pages a build lacks, the character page's camera switch, the backdrop and the
// currency counter's store button.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputEvent.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/ScrollSnapPager.h"
#include "engine/ui/UI.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/menus/Popup.h"
#include "game/services/CrossPromotion.h"
#include "game/services/PimbraRewardUI.h"
#include "MenuFixture.h"

namespace game::test {
namespace {

// Loads the menu scene through the shared fixture and drives it from outside: queued Escape keys,
// button clicks, raised signals and direct calls on the menu object. Results are read back from
// static fields, object visibility, camera state and log lines. The tests bind hooks into
// connections held in locals, and those hooks stand in for pages or count openings. Popups added
// at run time get two frames before a test uses them.
class MainMenuTest : public MenuFixture {
protected:
    // A popup with a content child, as the quit popup or an interstitial would be.
    Popup* AddPopup(const std::string& name) {
        // The build scope stays open until `m_content` is assigned, so the popup is fully wired
        // before the frames that callers step afterwards.
        quill::Runtime::BuildScope build(*runtime);
        quill::GameObject* root = quill::GameObject::Create(name);
        quill::GameObject* content = quill::GameObject::Create("Content", &root->GetTransform());
        Popup* popup = root->AddComponent<Popup>();
        popup->m_content = content;
        return popup;
    }
    // Press and release get a frame each, so a call takes two frames and leaves the key up. The
    // next call then counts as a new press.
    void PressBack() {
        Input().Queue(quill::InputEvent::KeyDown("Escape"));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp("Escape"));
        Step(1, kDt);
    }
};

// No menu is loaded here, so the results must land in static fields. Boss004 has the last story
// index, 44, and with no level 45 the next level becomes null.
TEST_F(MainMenuTest, LevelCompletionReachesTheMenuStaticsWithoutAMenuLoaded) {
    ReturnFromCompletedLevel("Ep001Level002");
    EXPECT_EQ(MainMenu::NextLevel, &Level("Ep001Level003"));
    EXPECT_FALSE(LevelSelection::NextLevelWasUnlockedAlready);
    ReturnFromCompletedLevel("Ep001Level002");  // the replay: already unlocked
    EXPECT_TRUE(LevelSelection::NextLevelWasUnlockedAlready);
    ReturnFromCompletedLevel("Boss004");
    EXPECT_EQ(MainMenu::NextLevel, nullptr);
}

TEST_F(MainMenuTest, TheBackKeyOpensTheQuitPopupUnlessAPageTakesIt) {
    LoadMenu();
    Popup* quit = AddPopup("QuitPopup");
    Menu()->quitPopup = quit;
    Step(2, kDt);
    // Without this check the "not shown" expectations below could pass merely because the popup
    // was not ready to open.
    ASSERT_TRUE(quit->ReadyToOpen());

    // The hook captures this flag by reference, so flipping it later changes the answer while the
    // hook stays bound.
    bool characterPageShown = true;
    const quill::Connection pageHook =
        MenuHooks::IsCharacterSelectionPageActive.Bind([&] { return characterPageShown; });
    PressBack();
    EXPECT_FALSE(quit->IsShown());

    characterPageShown = false;
    CurrencyStorePage::Instance->OpenStore();
    PressBack();
    EXPECT_FALSE(quit->IsShown());
    CurrencyStorePage::Instance->Close();

    // The third blocker is switched-off input with one panel in the blocking list. Each blocker is
    // lifted before the next is set, so the final press meets none of them and must open the
    // popup.
    Menu()->m_blockingPanels.emplace_back(Find("MainMenuCanvas/InputDisabler"));
    Menu()->SetInput(false);
    PressBack();
    EXPECT_FALSE(quit->IsShown());
    Menu()->SetInput(true);

    PressBack();
    EXPECT_TRUE(quit->IsShown());
}

TEST_F(MainMenuTest, ButtonsOfMissingPagesStayHiddenAndShowOnceThePagesExist) {
    LoadMenu();
    MainPage* page = Menu()->MainPage.Get();
    EXPECT_FALSE(Shown(page->m_buttonRacing));
    EXPECT_TRUE(Shown(page->m_buttonSpinner)) << "the menu holds the prize wheel's page";
    EXPECT_TRUE(Shown(page->m_buttonCharacter)) << "the menu holds the character page";
    EXPECT_TRUE(Shown(page->m_buttonSettings)) << "the menu holds the settings popup";
    // Clearing the pointer is followed by another ShowMainPage call, because the visibility of the
    // buttons is expected to be worked out when the page is shown.
    Menu()->settingsPopup = nullptr;
    Menu()->ShowMainPage(true);
    EXPECT_FALSE(Shown(page->m_buttonSettings));

    // The hooks add 1, 10 and 100, so the final sum tells which of them ran and how often. 111
    // means each ran exactly once.
    int opened = 0;
    const quill::Connection hooks[] = {MenuHooks::OpenCharacterSelectionPage.Bind([&] { ++opened; }),
                                       MenuSeams::OpenSpinnerPage.Bind([&] { opened += 10; }),
                                       MenuSeams::OpenRacingMenuPage.Bind([&] { opened += 100; })};
    Menu()->ShowMainPage(true);
    EXPECT_TRUE(Shown(page->m_buttonCharacter));
    EXPECT_TRUE(Shown(page->m_buttonSpinner));
    EXPECT_FALSE(Shown(page->m_buttonSettings));
    EXPECT_FALSE(Shown(page->m_buttonRacing)) << "the title page has no racing button";
    // The racing button depends on the pager's page as well as on its hook: it was still hidden on
    // the title page with the hook bound, and shows on page 1 once the arrows are updated.
    Selection()->ScrollSnap->GoToPage(1, false);
    Selection()->UpdateArrows();
    ASSERT_TRUE(Shown(page->m_buttonRacing));
    for (const char* b : {"Character", "Spinner", "Racing"})
        EXPECT_TRUE(Find(std::string("MainMenuCanvas/MainPage/") + b)->GetComponent<quill::Button>()->Click()) << b;
    EXPECT_EQ(opened, 111);
}

TEST_F(MainMenuTest, TheCharacterPageSwitchesTheMenuCamerasAndFogOffUntilItCloses) {
    LoadMenu();
    quill::Camera* backdrop = Menu()->m_sceneCamera.Get();
    quill::Camera* own = Menu()->GetGameObject().GetComponent<quill::Camera>();
    ASSERT_NE(backdrop, nullptr);
    // Fog is switched on first so that both the switch-off and the later restore are visible
    // changes.
    quill::RenderSettings::Current().fog = true;
    bool opened = false;
    const quill::Connection openHook = MenuHooks::OpenCharacterSelectionPage.Bind([&] { opened = true; });
    Menu()->OpenCharacterSelection();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Logged("打开皮肤界面-------------"));
    EXPECT_FALSE(backdrop->Enabled());
    EXPECT_FALSE(own->Enabled());
    EXPECT_FALSE(quill::RenderSettings::Current().fog);
    // Raising the closed signal is all that brings both cameras and the fog back; the test calls
    // nothing else on the menu.
    MenuHooks::OnCharacterSelectionPageClosed.Raise();
    EXPECT_TRUE(backdrop->Enabled());
    EXPECT_TRUE(own->Enabled());
    EXPECT_TRUE(quill::RenderSettings::Current().fog);
}

TEST_F(MainMenuTest, TheBackdropFollowsTheScrollAndDriftsInDepth) {
    SaveData::SaveLastSelectedEpisode(6);
    LoadMenu();
    quill::Transform& camera = Menu()->m_sceneCamera->GetTransform();
    const float start = Menu()->StartZPosition();
    const float end = Menu()->m_endZPosition;
    // The tolerances below are 2% of this distance. Equal ends would let a camera that never moves
    // pass.
    ASSERT_NE(start, end);
    Step(1, kDt);
    EXPECT_NEAR(camera.Position().x, Menu()->m_cameraPosMultiplier * 0.5f * 13.0f, 1e-3f);
    // Height is remembered here because the drift may change only the depth.
    const float y = camera.Position().y;
    // Half of one leg of the drift: the smoothstep is at its middle.
    Seconds(0.5 / Menu()->m_bgCameraSpeed);
    EXPECT_NEAR(camera.Position().z, (start + end) / 2.0f, std::abs(end - start) * 0.02f);
    // This runs half a second past the end of the leg, and the camera must still lie within 2% of
    // the end.
    Seconds(0.5 / Menu()->m_bgCameraSpeed + 0.5);
    EXPECT_NEAR(camera.Position().z, end, std::abs(end - start) * 0.02f);
    Seconds(1.0 / Menu()->m_bgCameraSpeed);
    EXPECT_NEAR(camera.Position().z, start, std::abs(end - start) * 0.02f);
    EXPECT_EQ(camera.Position().y, y);
}

// The factor is density / 160 and never drops below 1: 480 gives 3 and so 30, while 100 would give
// 6.25 but keeps 10.
TEST_F(MainMenuTest, StartUpScalesTheDragThresholdWithTheScreenDensity) {
    EXPECT_EQ(MainMenu::ScaledDragThreshold(10, 160.0f), 10);
    EXPECT_EQ(MainMenu::ScaledDragThreshold(10, 480.0f), 30);
    EXPECT_EQ(MainMenu::ScaledDragThreshold(10, 100.0f), 10);
    EXPECT_EQ(MainMenu::ScaledDragThreshold(10, 250.0f), 15);  // 15.6 truncated
    // The density has to be set before the menu loads, since the threshold is scaled at start-up.
    // 320 / 160 doubles it.
    quill::Screen::Set(1080, 1920, 320.0f);
    LoadMenu();
    EXPECT_EQ(quill::UI::DragThreshold(), 20);
}

TEST_F(MainMenuTest, TheCurrencyButtonOpensTheStoreAndItsCloseBringsTheButtonsBack) {
    LoadMenu();
    Find("MainMenuCanvas/TopBar/Currency/More")->GetComponent<quill::Button>()->Click();
    EXPECT_TRUE(Logged("打开商店界面-------------"));
    EXPECT_TRUE(CurrencyStorePage::Instance->IsOpen());
    quill::Animation* bottom = Menu()->MainPage->m_bottomButtonsAnimator.Get();
    EXPECT_TRUE(bottom->IsPlaying("Menu_BottomButtonsDisappear"));
    Find("StoreCanvas/Content/Store/Close")->GetComponent<quill::Button>()->Click();
    EXPECT_FALSE(CurrencyStorePage::Instance->IsOpen());
    EXPECT_TRUE(bottom->IsPlaying("Menu_BottomButtonsAppear"));

    // A granted reward sparkles on the counter.
    ASSERT_TRUE(PimbraRewardUI::PlayMenuSCParticle.IsBound());
    PimbraRewardUI::PlayMenuSCParticle.Call();
    EXPECT_TRUE(Menu()->m_scParticle->IsPlaying());
    // This destroys the scene, so `bottom` and the menu pointer must not be used after it. Only
    // the static hook can still be asked.
    runtime.reset();
    EXPECT_FALSE(PimbraRewardUI::PlayMenuSCParticle.IsBound()) << "the hook goes with the menu";
}

TEST_F(MainMenuTest, TheCrossPromotionInterstitialOpensOnlyWhenSwitchedOn) {
    LoadMenu();
    Popup* promo = AddPopup("CrossPromo");
    Menu()->CrossPromo = promo;
    Step(2, kDt);
    // The same signal is raised twice with only the switch changed in between, so the switch alone
    // accounts for the different outcome.
    MenuSeams::OnCrossPromotionInitialized.Raise();
    EXPECT_FALSE(promo->IsShown());
    CrossPromotion::InterstitialEnabled = true;
    MenuSeams::OnCrossPromotionInitialized.Raise();
    EXPECT_TRUE(promo->IsShown());
    EXPECT_TRUE(Logged("Opening Cross Promo Interstitial..."));
}

}  // namespace
}  // namespace game::test
