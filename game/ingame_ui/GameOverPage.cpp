/*
 * Runs the page shown when a level ends. OnLevelCompleted and OnLevelFailed go through ShowResult,
 * which requests the interstitial, opens the page and then turns on the two buttons of that
 * result. Open branches on the game mode: walking goes straight to the end panel, while racing
 * shows its own panel until OpenRacingEnd swaps it for the end panel. Both routes finish with the
 * currency counter and CheckAds.
 */
#include "game/ingame_ui/GameOverPage.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/RuntimePictures.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/ingame_ui/IngameCurrencyHUD.h"
#include "game/ingame_ui/IngameMissionsPage.h"
#include "game/ingame_ui/IngameUIManager.h"
#include "game/ingame_ui/OverlayAnimation.h"
#include "game/services/AdManager.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<GameOverPage>("GameOverPage", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("m_endContent", &GameOverPage::m_endContent);
    t.Field("m_racingContent", &GameOverPage::m_racingContent);
    t.Field("m_racingAnimator", &GameOverPage::m_racingAnimator);
    t.Field("m_racingAppear", &GameOverPage::m_racingAppear);
    t.Field("m_racingDisappear", &GameOverPage::m_racingDisappear);
    t.Field("m_nextLevelButton", &GameOverPage::m_nextLevelButton);
    t.Field("m_restartButtonBig", &GameOverPage::m_restartButtonBig);
    t.Field("m_restartButtonSmall", &GameOverPage::m_restartButtonSmall);
    t.Field("m_buttonMenu", &GameOverPage::m_buttonMenu);
    t.Field("m_rewardedAdButton", &GameOverPage::m_rewardedAdButton);
    t.Field("m_crossPromoSquare", &GameOverPage::m_crossPromoSquare);
    t.Field("m_completedTextColor", &GameOverPage::m_completedTextColor);
    t.Field("m_failedTextColor", &GameOverPage::m_failedTextColor);
    t.Field("m_screenshotImage", &GameOverPage::m_screenshotImage);
    t.Operation("OpenRacingEnd", &GameOverPage::OpenRacingEnd);
    t.Operation("PressedBackButton", &GameOverPage::PressedBackButton);
});

}  // namespace

void GameOverPage::OnFirstFrame() {
    Popup::OnFirstFrame();
    // Looked up once and kept for ShowResult, which leaves the title out when there is no missions
    // page.
    m_ingameMissionsPage = GetRuntime().FindFirst<IngameMissionsPage>(true);
}

bool GameOverPage::Shown(const quill::Ref<quill::GameObject>& object) {
    const quill::GameObject* o = object.Get();
    // Tests the whole hierarchy, so a button that is switched on under a hidden panel doesn't
    // count as shown.
    return o && o->ActiveInHierarchy();
}

void GameOverPage::Open() {
    Popup::Open();
    if (GameManager::IsRacing()) OpenRacing();
    else OpenEnd();
}

void GameOverPage::HideAllButtons() {
    // Clears what an earlier result left on. A button added to the page has to join this list, or
    // it could stay visible under the next result.
    for (const auto* button : {&m_buttonMenu, &m_nextLevelButton, &m_restartButtonBig, &m_restartButtonSmall,
                               &m_rewardedAdButton})
        quill::SetActive(*button, false);
}

void GameOverPage::ShowCurrency() {
    if (IngameUIManager* ui = IngameUIManager::Get())
        if (IngameCurrencyHUD* hud = ui->IngameCurrencyHUD.Get()) hud->Show();
}

void GameOverPage::OpenEnd() {
    quill::Time::SetTimeScale(1.0);
    quill::SetActive(m_racingContent, false);
    quill::SetActive(m_endContent, true);
    HideAllButtons();
    ShowCurrency();
    // Has to follow HideAllButtons, which would otherwise switch the video offer off again.
    CheckAds();
}

void GameOverPage::OpenRacing() {
    quill::Time::SetTimeScale(1.0);
    quill::SetActive(m_racingContent, true);
    quill::SetActive(m_endContent, false);
    PlayOverlayClip(m_racingAnimator.Get(), m_racingAppear);
    // The score sequence is started through a hook, and the race panel stays up until
    // OpenRacingEnd is called.
    RacingUIHooks::StartScoreSequence.Call();
}

void GameOverPage::OpenRacingEnd() {
    quill::Time::SetTimeScale(1.0);
    // A race ends with menu and big restart whatever the result, so these lines override the pair
    // that ShowResult turned on.
    quill::SetActive(m_buttonMenu, true);
    quill::SetActive(m_restartButtonBig, true);
    quill::SetActive(m_nextLevelButton, false);
    quill::SetActive(m_restartButtonSmall, false);
    quill::SetActive(m_rewardedAdButton, false);
    PlayOverlayClip(m_racingAnimator.Get(), m_racingDisappear);
    // Stopping an earlier swap keeps repeated calls from running CheckAds once for each of them.
    StopRoutine(m_racingEnd);
    if (GetGameObject().ActiveInHierarchy()) m_racingEnd = StartRoutine(RacingEndSequence());
}

quill::Routine GameOverPage::RacingEndSequence() {
    // The race panel's exit clip gets this long before the panel is switched off.
    co_await quill::Seconds{kRacingPanelSwap};
    quill::SetActive(m_racingContent, false);
    quill::SetActive(m_endContent, true);
    ShowCurrency();
    CheckAds();
}

void GameOverPage::CheckAds() {
    // The video offer takes precedence over the square. When it is due, the cross-promotion count
    // restarts at 0 even if no video is ready, and the square isn't opened at this level end.
    if (AdManager::ShouldShowRewardedLevelEnd()) {
        if (AdManager::IsPlacementReady(AdPlacement::LevelEnd)) quill::SetActive(m_rewardedAdButton, true);
        GameManager::GameplaysSinceLastCrossPromoSquare = 0;
    } else if (AdManager::ShouldShowCrossPromo()) {
        CrossPromoHooks::OpenSquare.Call();
    }
}

void GameOverPage::ShowResult(const std::string& logLine, const std::string& topic, quill::Color colour,
                              const quill::Ref<quill::GameObject>& first, const quill::Ref<quill::GameObject>& second) {
    AdManager::ShowInterstitial("game", logLine);
    // Must come before the buttons are set: for a walking level Open hides all five, and the two
    // passed in are then turned on again.
    Open();
    if (IngameMissionsPage* missions = m_ingameMissionsPage.Get()) missions->SetTopic(topic, colour);
    quill::SetActive(first, true);
    quill::SetActive(second, true);
}

void GameOverPage::OnLevelCompleted() {
    ShowResult("闯关成功-------------", kCompletedTopic, m_completedTextColor, m_nextLevelButton, m_restartButtonSmall);
}

void GameOverPage::OnLevelFailed() {
    ShowResult("闯关失败-------------", kFailedTopic, m_failedTextColor, m_buttonMenu, m_restartButtonBig);
}

void GameOverPage::SetFinalRacingStats(float time, int rank, int points) {
    // Passed straight on to the hook's subscriber; the page keeps none of these values.
    RacingUIHooks::SetFinalStats.Call(time, rank, points);
}

void GameOverPage::SetScreenshot(const quill::PixelBuffer& picture) {
    m_screenshot = picture;
    // The picture is stored under the name before the sprite that refers to it by that name is
    // set. The page's own copy is made even without an image, so Screenshot() still returns it.
    quill::RuntimePictures::Set(kScreenshotPicture, picture);
    quill::Image* image = m_screenshotImage.Get();
    if (!image) return;
    quill::Sprite sprite;
    sprite.name = kScreenshotPicture;
    // Covers the whole picture in pixels: 1280 by 720 gives a rectangle from (0, 0) to (1280,
    // 720).
    sprite.rect = quill::Rect::FromMinSize({0.0f, 0.0f}, {static_cast<float>(picture.Width()),
                                                          static_cast<float>(picture.Height())});
    image->SetSprite(sprite);
}

void GameOverPage::OnUpdate() {
    if (quill::UI::BackKeyWentDown()) PressedBackButton();
}

void GameOverPage::PressedBackButton() {
    // A hook that returns no value counts as the character page being closed.
    const bool characterPageOpen = MenuHooks::IsCharacterSelectionPageActive.Call().value_or(false);
    const CurrencyStorePage* store = CurrencyStorePage::Instance.Get();
    // With another page on top, the back key must not leave the level underneath. A store that is
    // already sliding away no longer blocks it.
    if (characterPageOpen || (store && store->IsOpen())) return;
    IngameUIManager* ui = IngameUIManager::Instance.Get();
    if (!ui) return;
    // Menu is tested first, so it wins if both buttons show; with neither showing, the key does
    // nothing.
    if (Shown(m_buttonMenu)) ui->ReturnToMenus();
    else if (Shown(m_nextLevelButton)) ui->LoadNextLevel();
}

}  // namespace game
