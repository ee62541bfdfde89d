// The wheel as the menu scene ships it: the button opens the page once, a free spin by swipe pays out, the back
// key closes the page without the quit popup and does nothing after a spin.
#include <gtest/gtest.h>

#include "engine/input/InputEvent.h"
#include "engine/ui/Button.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Popup.h"
#include "game/progress/ResourceManager.h"
#include "game/spinner/Spinner.h"
#include "game/spinner/SpinnerButtonCollect.h"
#include "game/spinner/SpinnerOpenButton.h"
#include "game/spinner/SpinnerPage.h"
#include "game/spinner/SpinnerRing.h"
#include "game/spinner/SpinnerSlot.h"
#include "game/spinner/SpinnerTimer.h"
#include "game/menus/MenuFixture.h"

namespace game::test {
namespace {

// Plays the wheel through the loaded menu scene as a player would: a click on the menu's button,
// then queued touches and keys, with results read from the page, the rings, the coin balance and
// the countdown. A test sets the countdown first and calls LoadMenu next, because Page, Wheel and
// AddQuitPopup all need the loaded scene. The wheel is reached through the page's static instance,
// so a missing page has to be ruled out before Wheel is used.
class SpinnerMenuTest : public MenuFixture {
protected:
    // The menu scene ships no quit popup yet: a bare one stands in for it.
    Popup* AddQuitPopup() {
        quill::Runtime::BuildScope build(*runtime);
        quill::GameObject* root = quill::GameObject::Create("QuitPopup");
        Popup* popup = root->AddComponent<Popup>();
        popup->m_content = quill::GameObject::Create("Content", &root->GetTransform());
        Menu()->quitPopup = popup;
        return popup;
    }
    SpinnerPage* Page() const { return SpinnerPage::Instance.Get(); }
    Spinner* Wheel() const { return Page()->m_spinner.Get(); }
    void ClickOpen() {
        // A failed ASSERT leaves this helper alone, not the calling test, which then goes on with
        // the page still closed.
        ASSERT_TRUE(Find("MainMenuCanvas/MainPage/Spinner")->GetComponent<quill::Button>()->Click());
        Step(1, kDt);
    }
    void PressBackKey() {
        // Down and up get a frame each, so a second call counts as a new press.
        Input().Queue(quill::InputEvent::KeyDown("Escape"));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::KeyUp("Escape"));
        Step(1, kDt);
    }
    void SwipeRight() {
        // Moves 120 to the right at constant height, three times the 40 that stands in for a
        // threshold of 0.
        Input().Queue(quill::InputEvent::PointerDown(300, 900));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::PointerMove(420, 900));
        Step(1, kDt);
        Input().Queue(quill::InputEvent::PointerUp(420, 900));
        Step(1, kDt);
    }
};

TEST_F(SpinnerMenuTest, TheMenuButtonOpensThePageWithItsLabelledRingsAndTheBadgeFollowsTheFreeSpin) {
    // Set before the load, so the badge is already right when the scene comes up.
    SpinnerTimer::TimeLeftForSpinInSeconds = 0.0f;
    LoadMenu();
    ASSERT_NE(Page(), nullptr);
    SpinnerOpenButton* button = Page()->m_openSpinnerButton.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->NotificationShown());
    Popup* quit = AddQuitPopup();
    ClickOpen();
    EXPECT_TRUE(Page()->IsContentShown());
    EXPECT_TRUE(Logged("打开转盘界面-------------"));
    EXPECT_EQ(Wheel()->CurrentState, Spinner::State::WaitingForPrizeSpin);
    std::string top, bottom;
    for (const auto& slot : Wheel()->m_topRing->m_slots) top += slot->Text()->text + ",";
    for (const auto& slot : Wheel()->m_bottomRing->m_slots) bottom += slot->Text()->text + ",";
    EXPECT_EQ(top, "100,5,15,5,50,5,15,5,");
    EXPECT_EQ(bottom, "10X,2X,3X,2X,5X,2X,3X,2X,");

    // Read before the spin, so the check at the end covers the whole way from swipe to payout.
    const int before = ResourceManager::CurrentSCAmount();
    SwipeRight();
    EXPECT_EQ(Wheel()->CurrentState, Spinner::State::Spinning);
    EXPECT_FALSE(button->NotificationShown());
    Seconds(1.0);
    PressBackKey();
    EXPECT_TRUE(Page()->IsContentShown()) << "no close button while a ring turns";
    // Waits for at most 3600 frames; the ASSERT below tells arrival from running out.
    for (int i = 0; i < 60 * 60 && Wheel()->CurrentState != Spinner::State::AfterSpin; ++i) Step(1, kDt);
    ASSERT_EQ(Wheel()->CurrentState, Spinner::State::AfterSpin);
    PressBackKey();
    EXPECT_TRUE(Page()->IsContentShown()) << "after a spin the page is left by collecting";
    EXPECT_FALSE(quit->IsShown());
    const int prize = Page()->m_buttonCollect->m_prizeAmount;
    // The kick is not pinned here, so the expected prize comes from where the ring stopped. Slots
    // count from 1 and the table from 0: slot 5 reads entry 4, which is 50.
    EXPECT_EQ(prize, Spinner::BuildPrizes()[Wheel()->m_topRing->GetPrizeIndex() - 1].CoinPrize);
    ASSERT_TRUE(Page()->m_buttonCollect->GetGameObject().GetComponent<quill::Button>()->Click());
    Seconds(1.0);
    EXPECT_EQ(ResourceManager::CurrentSCAmount(), before + prize);
    EXPECT_FALSE(Page()->IsContentShown());
    // Using the free spin restarted the countdown from 0. The tolerance of 60 covers the time
    // played since then.
    EXPECT_NEAR(SpinnerTimer::TimeLeftForSpinInSeconds, SpinnerTimer::m_freeSpinCooldown, 60.0f);
}

TEST_F(SpinnerMenuTest, TheBackKeyClosesTheOpenPageWithoutTheQuitPopup) {
    // With time left there is no free spin: the badge stays hidden and the page opens in Initial,
    // where the back key may close it.
    SpinnerTimer::TimeLeftForSpinInSeconds = 500.0f;
    LoadMenu();
    EXPECT_FALSE(Page()->m_openSpinnerButton->NotificationShown());
    Popup* quit = AddQuitPopup();
    Step(2, kDt);
    ClickOpen();
    ASSERT_EQ(Wheel()->CurrentState, Spinner::State::Initial);
    PressBackKey();
    EXPECT_FALSE(quit->IsShown()) << "the same press opens no quit popup";
    Seconds(1.0);
    EXPECT_FALSE(Page()->IsContentShown());
    // With the page gone, the same key now reaches the menu and opens the popup. This also proves
    // that the popup was able to open during the first press.
    PressBackKey();
    EXPECT_TRUE(quit->IsShown());
}

}  // namespace
}  // namespace game::test
