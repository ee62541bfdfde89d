/*
 * Drives a visit to the wheel: Open enters the Initial state, OnUpdate turns pointer drags into
 * swipes for the Spinner, and InitializeState dresses the page for each state. The spin type set
 * by Initial and AfterSpin steers the videos: it picks the ad placement, the state a success leads
 * to and the state a dismissed failure returns to. Per-frame work runs only while the Spinner's
 * Active flag is set, which Open raises and Close lowers. Closing has two steps, as the content
 * stays visible until the disappear clip has ended.
 */
#include "game/spinner/SpinnerPage.h"

#include <cmath>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainPage.h"
#include "game/menus/MenuSeams.h"
#include "game/services/AdManager.h"
#include "game/spinner/SpinnerAudio.h"
#include "game/spinner/SpinnerButtonCollect.h"
#include "game/spinner/SpinnerOpenButton.h"
#include "game/spinner/SpinnerRing.h"
#include "game/spinner/SpinnerTimer.h"

namespace game {
namespace {

const bool kRegistered = quill::TypeRegistry::Register<SpinnerPage>("SpinnerPage", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &SpinnerPage::m_dontDestroyOnLoad);
    t.Field("m_spinner", &SpinnerPage::m_spinner);
    t.Field("m_content", &SpinnerPage::m_content);
    t.Field("m_animator", &SpinnerPage::m_animator);
    t.Field("m_appearClip", &SpinnerPage::m_appearClip);
    t.Field("m_disappearClip", &SpinnerPage::m_disappearClip);
    t.Field("m_buttonSpin", &SpinnerPage::m_buttonSpin);
    t.Field("m_buttonBonusSpin", &SpinnerPage::m_buttonBonusSpin);
    t.Field("m_buttonCollect", &SpinnerPage::m_buttonCollect);
    t.Field("m_buttonClose", &SpinnerPage::m_buttonClose);
    t.Field("m_swipeTutorial", &SpinnerPage::m_swipeTutorial);
    t.Field("m_swipeFinger", &SpinnerPage::m_swipeFinger);
    t.Field("m_adFailedPopup", &SpinnerPage::m_adFailedPopup);
    t.Field("m_openSpinnerButton", &SpinnerPage::m_openSpinnerButton);
    t.Field("m_camera", &SpinnerPage::m_camera);
    t.Field("m_swipeThreshold", &SpinnerPage::m_swipeThreshold);
    t.Operation("Open", &SpinnerPage::Open);
    t.Operation("Close", &SpinnerPage::Close);
    t.Operation("ActivateSpinThroughVideo", &SpinnerPage::ActivateSpinThroughVideo);
    t.Operation("CloseAdResult", &SpinnerPage::CloseAdResult);
});

void SetShown(const quill::Ref<quill::GameObject>& object, bool shown) { quill::SetActive(object, shown); }

void SetCollectShown(const quill::Ref<SpinnerButtonCollect>& button, bool shown) {
    if (SpinnerButtonCollect* b = button.Get()) b->GetGameObject().SetActive(shown);
}

// Null when there is no menu or it has no main page; Open and Close then leave the menu buttons
// alone.
MainPage* MenuMainPage() {
    const MainMenu* menu = MainMenu::Instance.Get();
    return menu ? menu->MainPage.Get() : nullptr;
}

}  // namespace

void SpinnerPage::OnRegistered() {
    m_spinTimer = GetGameObject().GetComponent<SpinnerTimer>();
    m_audio = GetGameObject().GetComponentInChildren<SpinnerAudio>(true);
}

void SpinnerPage::OnEnable() {
    // A duplicate must not bind the seams, or menu calls could reach it instead of the registered
    // page.
    if (IsDuplicate()) return;
    m_initializeHook = MenuSeams::InitializeSpinnerPage.Bind(this, &SpinnerPage::Initialize);
    m_contentShownHook = MenuSeams::IsSpinnerPageContentShown.Bind(this, &SpinnerPage::IsContentShown);
    // Goes through the open button when there is one, so this route requests the same interstitial
    // as a press.
    m_openHook = MenuSeams::OpenSpinnerPage.Bind(this, [](SpinnerPage* page) {
        if (SpinnerOpenButton* button = page->m_openSpinnerButton.Get()) button->OpenSpinnerPage();
        else page->Open();
    });
}

void SpinnerPage::OnDisable() {
    m_initializeHook.Disconnect();
    m_contentShownHook.Disconnect();
    m_openHook.Disconnect();
}

// A threshold of 0 would make presses useless: on the first frame the distance is 0, which passes
// 0 >= 0 and uses up the press, while the direction test 0 > 0 picks no side.
float SpinnerPage::SwipeThreshold() const {
    return m_swipeThreshold > 0.0f ? m_swipeThreshold : kDefaultSwipeThreshold;
}

bool SpinnerPage::IsContentShown() const {
    const quill::GameObject* content = m_content.Get();
    return content && content->ActiveInHierarchy();
}

// Prepares the closed page for the menu: wheel inactive, badge matching the timer, clips
// registered. The two lookups repeat those of OnRegistered only where they found nothing.
void SpinnerPage::Initialize() {
    if (Spinner* spinner = m_spinner.Get()) spinner->Active = false;
    if (!m_spinTimer) m_spinTimer = GetGameObject().GetComponent<SpinnerTimer>();
    if (!m_audio) m_audio = GetGameObject().GetComponentInChildren<SpinnerAudio>(true);
    if (SpinnerOpenButton* button = m_openSpinnerButton.Get())
        button->SetNotificationEnabled(SpinnerTimer::FreeSpinActive());
    if (quill::Animation* animator = m_animator.Get())
        MainPage::RegisterClips(animator, {&m_appearClip, &m_disappearClip});
    if (quill::Camera* camera = m_camera.Get()) camera->SetEnabled(IsContentShown());
}

void SpinnerPage::Open() {
    Spinner* spinner = m_spinner.Get();
    if (!spinner) {
        quill::Log::Error("Couldn't find the Spinner of the spinner page");
        return;
    }
    // Drops the handlers of a video requested during an earlier visit, so a late answer can't
    // change the state of this one.
    AdManager::RemoveCallbacks();
    m_videoPending = false;
    m_videoWatch.Stop();
    // Reopening during the disappear clip must end the pending hide, or it would switch off the
    // content and camera just shown.
    m_closeRoutine.Stop();
    spinner->Active = true;
    // A free spin present at opening is handled by InitializeState below; recording it keeps
    // CheckFreeSpinWhenActive from entering Initial again on the next frame.
    m_hadFreeSpin = SpinnerTimer::FreeSpinActive();
    SetShown(m_content, true);
    if (quill::Camera* camera = m_camera.Get()) camera->SetEnabled(true);
    MainPage::PlayClip(m_animator.Get(), m_appearClip);
    spinner->OnPageOpen();
    if (m_audio) m_audio->PlayAppear();
    const SpinnerOpenButton* button = m_openSpinnerButton.Get();
    quill::Trace::Emit("spinner", {{"open", true},
                                   {"left", static_cast<int>(std::trunc(SpinnerTimer::TimeLeftForSpinInSeconds))},
                                   {"badge", button && button->NotificationShown()}});
    InitializeState(Spinner::State::Initial, 0);
    if (MainPage* page = MenuMainPage()) page->HideButtons();
}

void SpinnerPage::Close() {
    // Cleared first, so OnUpdate ignores swipes while the page animates away.
    if (Spinner* spinner = m_spinner.Get()) spinner->Active = false;
    SetShown(m_buttonBonusSpin, false);
    SetCollectShown(m_buttonCollect, false);
    SetShown(m_swipeTutorial, false);
    MainPage::PlayClip(m_animator.Get(), m_disappearClip);
    if (m_audio) m_audio->PlayDisappear();
    if (MainPage* page = MenuMainPage()) page->ShowButtons();
    quill::Trace::Emit("spinner", {{"open", false},
                                   {"left", static_cast<int>(std::trunc(SpinnerTimer::TimeLeftForSpinInSeconds))}});
    m_closeRoutine.Restart(*this, HideWhenClosed());
}

// Polls the animator once per frame and fetches it anew each time, so a missing or vanished
// animator ends the wait and the content is still hidden.
quill::Routine SpinnerPage::HideWhenClosed() {
    while (const quill::Animation* animator = m_animator.Get()) {
        if (!animator->IsPlaying()) break;
        co_await quill::NextFrame{};
    }
    SetShown(m_content, false);
    if (quill::Camera* camera = m_camera.Get()) camera->SetEnabled(false);
}

// Hides the close button first; only Initial and WaitingForPrizeSpin show it again, so it is not
// offered during a spin or beside a prize waiting to be collected. The prize amount matters only
// to the two After states, and 0 means no new amount.
void SpinnerPage::InitializeState(Spinner::State state, int collectPrize) {
    Spinner* spinner = m_spinner.Get();
    if (!spinner) return;
    SetShown(m_buttonClose, false);
    spinner->CurrentState = state;
    quill::Trace::Emit("spinner", {{"state", SpinnerStateName(state)}, {"prize", collectPrize}});
    using S = Spinner::State;
    switch (state) {
        case S::Initial:
            SetShown(m_buttonBonusSpin, false);
            SetCollectShown(m_buttonCollect, false);
            spinner->SetDim(Spinner::Dim::Bottom_Full);
            spinner->SetHighlight(Spinner::Highlight::Prize);
            SetShown(m_buttonClose, true);
            if (SpinnerTimer::FreeSpinActive()) {
                // The nested call replaces CurrentState, so with a free spin the page ends in
                // WaitingForPrizeSpin and not in Initial. That state leaves the spin type alone,
                // so the assignment after this branch holds for both paths.
                InitializeState(S::WaitingForPrizeSpin, 0);
            } else {
                if (m_spinTimer) m_spinTimer->SetEnabled(true);
                SetShown(m_swipeTutorial, false);
            }
            m_currentSpinType = Spinner::SpinType::Prize;
            break;
        case S::AfterSpin:
            SetShown(m_buttonBonusSpin, true);
            SetCollectShown(m_buttonCollect, true);
            spinner->SetHighlight(Spinner::Highlight::Multiplier);
            spinner->SetDim(Spinner::Dim::Top_Hole);
            // CloseAdResult comes back here with 0 after a bonus video fails. After a spin that
            // won 50, the button then still holds 50, and the bonus spin is not announced to the
            // Spinner a second time.
            if (collectPrize > 0) {
                if (SpinnerButtonCollect* collect = m_buttonCollect.Get()) collect->Initialize(collectPrize);
                spinner->OnBonusSpinEnabled();
            }
            m_currentSpinType = Spinner::SpinType::Multiplier;
            break;
        case S::AfterBonusSpin:
            SetShown(m_buttonBonusSpin, false);
            SetCollectShown(m_buttonCollect, true);
            spinner->SetHighlight(Spinner::Highlight::Full);
            quill::SetActive(spinner->m_arrow, false);
            spinner->SetDim(Spinner::Dim::All_Holes);
            if (collectPrize > 0)
                if (SpinnerButtonCollect* collect = m_buttonCollect.Get()) collect->Initialize(collectPrize);
            break;
        case S::Spinning:
            SetShown(m_swipeTutorial, false);
            SetShown(m_buttonBonusSpin, false);
            SetCollectShown(m_buttonCollect, false);
            // The spin type is not checked here, so a bonus spin switches off the badge and resets
            // the timer just as a prize spin does.
            if (SpinnerOpenButton* button = m_openSpinnerButton.Get()) button->SetNotificationEnabled(false);
            SpinnerTimer::ResetTimer();
            break;
        case S::WaitingForPrizeSpin:
            if (m_spinTimer) m_spinTimer->SetEnabled(false);
            SetShown(m_buttonBonusSpin, false);
            SetCollectShown(m_buttonCollect, false);
            m_swipeHintRoutine.Restart(*this, SwipeHintRoutine());
            if (quill::GameObject* hand = m_swipeFinger.Get()) {
                quill::Vec3 s = hand->GetTransform().LocalScale();
                // The absolute value makes the result independent of the last state: a scale of 1
                // or -1 becomes 1 here and -1 in WaitingForMultiplierSpin, so entering a state
                // twice does not flip the hand back.
                hand->GetTransform().SetLocalScale(quill::Vec3(std::abs(s.x), s.y, s.z));
            }
            SetShown(m_buttonClose, true);
            break;
        case S::WaitingForMultiplierSpin:
            SetShown(m_buttonBonusSpin, false);
            SetCollectShown(m_buttonCollect, false);
            m_swipeHintRoutine.Restart(*this, SwipeHintRoutine());
            if (quill::GameObject* hand = m_swipeFinger.Get()) {
                quill::Vec3 s = hand->GetTransform().LocalScale();
                hand->GetTransform().SetLocalScale(quill::Vec3(-std::abs(s.x), s.y, s.z));
            }
            break;
    }
}

// Shows the hint after a second without a spin. The state is read after the wait because the ring
// may have been swiped meanwhile; a new waiting state restarts the delay.
quill::Routine SpinnerPage::SwipeHintRoutine() {
    co_await quill::Seconds{1.0};
    const Spinner* spinner = m_spinner.Get();
    if (spinner && spinner->CurrentState != Spinner::State::Spinning) SetShown(m_swipeTutorial, true);
}

void SpinnerPage::ActivateSpinThroughVideo() {
    Spinner* spinner = m_spinner.Get();
    // A ring still turning keeps its sequence: a video now would re-arm it mid-spin.
    if (!spinner || spinner->CurrentState == Spinner::State::Spinning) return;
    SetShown(m_swipeTutorial, false);
    SetShown(m_buttonBonusSpin, false);
    SetCollectShown(m_buttonCollect, false);
    // The answer may come after the page is gone, so the handlers hold a reference that they
    // resolve on arrival, not a bare pointer.
    quill::Ref<SpinnerPage> self(this);
    AdManager::SetCallbacks(
        [self] {
            if (SpinnerPage* page = self.Get()) page->OnVideoSuccess();
        },
        [self] {
            if (SpinnerPage* page = self.Get()) page->OnVideoFailed();
        });
    // Set before the request: if an answer came from within ShowRewardedAd, setting it afterwards
    // would undo the handler's reset and leave the video pending.
    m_videoPending = true;
    AdManager::ShowRewardedAd(m_currentSpinType == Spinner::SpinType::Multiplier ? AdPlacement::BonusSpin
                                                                                 : AdPlacement::Spin);
}

void SpinnerPage::OnVideoSuccess() {
    m_videoPending = false;
    m_videoWatch.Stop();
    SetShown(m_adFailedPopup, false);  // a late success after the failed popup was offered
    InitializeState(m_currentSpinType == Spinner::SpinType::Multiplier ? Spinner::State::WaitingForMultiplierSpin
                                                                       : Spinner::State::WaitingForPrizeSpin,
                    0);
    AdManager::RemoveCallbacks();
    SpinnerTimer::SetTimerToZero();
}

// An explicit failure is final, so the handlers go; the popup raised by VideoAnswerWatch keeps
// them.
void SpinnerPage::OnVideoFailed() {
    m_videoPending = false;
    m_videoWatch.Stop();
    SetShown(m_adFailedPopup, true);
    AdManager::RemoveCallbacks();
}

// Dismissing the popup gives up the request, and a late success no longer counts. A failed bonus
// video returns to AfterSpin, where the prize can still be collected; a failed prize video returns
// to Initial.
void SpinnerPage::CloseAdResult() {
    m_videoPending = false;
    m_videoWatch.Stop();
    AdManager::RemoveCallbacks();
    if (m_currentSpinType == Spinner::SpinType::Multiplier) InitializeState(Spinner::State::AfterSpin, 0);
    else InitializeState(Spinner::State::Initial, 0);
    SetShown(m_adFailedPopup, false);
}

// The native layer stays silent when it has no video: once the app is back, a request still unanswered after a
// short wait is offered as failed, with the handlers kept so a late success still grants the spin.
void SpinnerPage::OnAppResume() {
    if (m_videoPending) m_videoWatch.Restart(*this, VideoAnswerWatch());
}

quill::Routine SpinnerPage::VideoAnswerWatch() {
    co_await quill::RealSeconds{kVideoAnswerWait};
    // The answer may have come during the wait, hence the check. The pending flag stays set, so
    // another resume starts the watch again.
    if (m_videoPending && AdManager::IsRequestPending()) SetShown(m_adFailedPopup, true);
}

void SpinnerPage::Swipe(SwipeDirection dir) {
    Spinner* spinner = m_spinner.Get();
    if (!spinner) return;
    if (dir == SwipeDirection::Right) spinner->SpinTop();
    else spinner->SpinBottom();
}

// Catches the countdown running out while the page is open. Both Open and this method can raise
// the flag and only Open lowers it, so this resets the page at most once per visit and not while a
// later bonus spin is waiting.
void SpinnerPage::CheckFreeSpinWhenActive() {
    if (SpinnerTimer::FreeSpinActive() && !m_hadFreeSpin) {
        InitializeState(Spinner::State::Initial, 0);
        m_hadFreeSpin = true;
    }
}

void SpinnerPage::OnUpdate() {
    const Spinner* spinner = m_spinner.Get();
    if (!spinner || !spinner->Active) return;
    CheckFreeSpinWhenActive();
    HandleSwipe();
}

// Gives at most one swipe per press, as soon as the drag is long enough and without waiting for
// release. With a threshold of 40, a press at (300, 200) dragged to (250, 210) gives d = (50,
// -10), about 51 long and mostly horizontal, so it is a Left swipe and spins the bottom ring.
void SpinnerPage::HandleSwipe() {
    const bool held = quill::Input::PointerHeld();
    if (held && !m_wasDown) {
        m_downPos = quill::Input::PointerPosition();
        m_down = true;
        m_swiped = false;
    }
    if (held && m_down && !m_swiped) {
        const quill::Vec2 d = m_downPos - quill::Input::PointerPosition();
        if (glm::length(d) >= SwipeThreshold()) {
            // Set before the direction test, so a mostly vertical drag uses up the press without
            // spinning a ring.
            m_swiped = true;
            if (std::abs(d.x) > std::abs(d.y)) Swipe(d.x > 0.0f ? SwipeDirection::Left : SwipeDirection::Right);
        }
    }
    if (!held) {
        m_down = false;
        m_swiped = false;
    }
    m_wasDown = held;
}

}  // namespace game
