/*
 * Turns the level's state changes into actions on its on-screen pages. While enabled, an instance
 * that is not a duplicate binds its handlers to static hooks; they forward to page references
 * after a null check, so a scene without a given page skips that step. A failure goes through
 * DeathSequence to either a revive offer or EndFailedLevel, which shows the failed page at once or
 * after the revive page's closing clip. A completion stops the death routine and withdraws the
 * offer. The button handlers that leave a level close the level-end page and apply the ad rule
 * before SceneController loads the next scene.
 */
#include "game/ingame_ui/IngameUIManager.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "game/camera/CameraManager.h"
#include "game/character/UserInput.h"
#include "game/core/DelayAction.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/core/SceneController.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/ingame_ui/CutsceneUI.h"
#include "game/ingame_ui/DeathCauseEffect.h"
#include "game/ingame_ui/GameOverPage.h"
#include "game/ingame_ui/IngameCurrencyHUD.h"
#include "game/ingame_ui/IngameMissionsPage.h"
#include "game/ingame_ui/PausePage.h"
#include "game/ingame_ui/RevivePage.h"
#include "game/ingame_ui/WalkChallengeHUD.h"
#include "game/level/Collectible.h"
#include "game/services/AdManager.h"
#include "game/services/VideoResultPopup.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
// m_uiCamera has no entry here because StartSequence finds the camera on this object at run time.
const bool kRegistered = quill::TypeRegistry::Register<IngameUIManager>("IngameUIManager", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &IngameUIManager::m_dontDestroyOnLoad);
    t.Field("m_tapToStart", &IngameUIManager::m_tapToStart);
    t.Field("GameOverPage", &IngameUIManager::GameOverPage);
    t.Field("RevivePage", &IngameUIManager::RevivePage);
    t.Field("PausePage", &IngameUIManager::PausePage);
    t.Field("IngameMissionsPage", &IngameUIManager::IngameMissionsPage);
    t.Field("IngameCurrencyHUD", &IngameUIManager::IngameCurrencyHUD);
    t.Field("CutsceneUI", &IngameUIManager::CutsceneUI);
    t.Field("DeathCauseEffect", &IngameUIManager::DeathCauseEffect);
    t.Field("WalkChallengeHUD", &IngameUIManager::WalkChallengeHUD);
    t.Field("VideoResult", &IngameUIManager::VideoResult);
    t.Field("m_dashTutorial", &IngameUIManager::m_dashTutorial);
    t.Field("m_dashMeterContent", &IngameUIManager::m_dashMeterContent);
    t.Field("m_racingInput", &IngameUIManager::m_racingInput);
    t.Field("m_pauseButton", &IngameUIManager::m_pauseButton);
    t.Operation("ShowPause", &IngameUIManager::ShowPause);
    t.Operation("ClosePause", &IngameUIManager::ClosePause);
    t.Operation("Restart", &IngameUIManager::Restart);
    t.Operation("ReturnToMenus", &IngameUIManager::ReturnToMenus);
    t.Operation("LoadNextLevel", &IngameUIManager::LoadNextLevel);
    t.Operation("OpenCharacterSelectionPage", &IngameUIManager::OpenCharacterSelectionPage);
    t.Operation("SetDashTutorial", &IngameUIManager::SetDashTutorial);
    t.Operation("OpenCurrencyStore", &IngameUIManager::OpenCurrencyStore);
    t.Operation("CheckAdRequirement", &IngameUIManager::CheckAdRequirement);
    t.Operation("CollectSC", &IngameUIManager::CollectSC);
});

}  // namespace

// Hooks -------------------------------------------------------------------------------------------------------

void IngameUIManager::OnEnable() {
    // A duplicate must not bind, or it would compete with the real instance for the same static
    // hooks. OnDisable makes the same check.
    if (IsDuplicate()) return;
    BindHooks();
    m_characterPageClosed =
        MenuHooks::OnCharacterSelectionPageClosed.Subscribe(this, &IngameUIManager::CloseCharacterSelectionPage);
}

void IngameUIManager::OnDisable() {
    if (IsDuplicate()) return;
    m_hooks.clear();
    m_characterPageClosed.Disconnect();
}

void IngameUIManager::BindHooks() {
    // Old connections are dropped first, so enabling the manager again does not pile up bindings.
    m_hooks.clear();
    m_hooks.push_back(IngameUIHooks::OnStartIntro.Bind(this, &IngameUIManager::OnStartIntro));
    m_hooks.push_back(IngameUIHooks::OnStartPrewarm.Bind(this, &IngameUIManager::OnStartPrewarm));
    m_hooks.push_back(IngameUIHooks::OnStartGame.Bind(this, &IngameUIManager::OnStartGame));
    m_hooks.push_back(IngameUIHooks::OnLevelFailed.Bind(this, &IngameUIManager::OnLevelFailed));
    m_hooks.push_back(IngameUIHooks::OnLevelCompleted.Bind(this, &IngameUIManager::OnLevelCompleted));
    m_hooks.push_back(IngameUIHooks::SetFinalRacingStats.Bind(this, &IngameUIManager::SetFinalRacingStats));
    m_hooks.push_back(
        IngameUIHooks::HideDashTutorial.Bind(this, [](IngameUIManager* ui) { ui->SetDashTutorial(false); }));
    m_hooks.push_back(
        IngameUIHooks::SetScreenshot.Bind(this, [](IngameUIManager* ui, const quill::PixelBuffer& picture) {
            // Inside the class, GameOverPage names the member, so the type needs its full ::game::
            // qualification. The other page types are written this way for the same reason.
            if (::game::GameOverPage* page = ui->GameOverPage.Get()) page->SetScreenshot(picture);
        }));
    m_hooks.push_back(IngameUIHooks::StartCutscene.Bind(this, &IngameUIManager::StartCutscene));
    m_hooks.push_back(IngameUIHooks::EndCutscene.Bind(this, &IngameUIManager::EndCutscene));
    // This hook belongs to Collectible rather than IngameUIHooks, but shares m_hooks and so is
    // released together with the rest.
    m_hooks.push_back(Collectible::CollectSCHook.Bind(this, &IngameUIManager::CollectSC));
}

// Start and each frame -----------------------------------------------------------------------------------------

void IngameUIManager::OnFirstFrame() { StartRoutine(StartSequence()); }

quill::Routine IngameUIManager::StartSequence() {
    // The one-frame wait puts this setup after the first frame. Until m_started is set at the end,
    // OnUpdate leaves the pause button alone.
    co_await quill::NextFrame{};
    // Resets the flag that LeaveToMenus raises, so an earlier exit does not carry over into this
    // level.
    MenuHooks::ReturningWithoutCompletion = false;
    if (!m_uiCamera) m_uiCamera = GetGameObject().GetComponent<quill::Camera>();
    // A racing level does not touch the racing display here; OnStartGame turns it on.
    if (!GameManager::IsRacing()) RacingUIHooks::SetHUDActive.Call(false);
    m_started = true;
}

void IngameUIManager::OnUpdate() {
    if (!m_started) return;
    const bool playing = GameManager::IsPlaying();
    // The button is active exactly while the game is playing, so it also goes away during pause
    // and at the level end. Comparing first avoids a SetActive call on frames without a change.
    if (quill::GameObject* pause = m_pauseButton.Get(); pause && pause->ActiveSelf() != playing) pause->SetActive(playing);
}

// The level's state machine --------------------------------------------------------------------------------------

void IngameUIManager::OnStartIntro() { quill::SetActive(m_tapToStart, false); }

void IngameUIManager::OnStartPrewarm() {
    // Racing levels prepare their own overlay here and do not show the tap prompt.
    if (GameManager::IsRacing()) RacingUIHooks::InitializePrewarm.Call();
    else quill::SetActive(m_tapToStart, true);
}

void IngameUIManager::OnStartGame() {
    if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) missions->Close();
    quill::SetActive(m_tapToStart, false);
    // The rest is for racing only; a walking level is done once the missions panel and the prompt
    // are gone.
    if (!GameManager::IsRacing()) return;
    quill::SetActive(m_racingInput, true);
    RacingUIHooks::StartPrewarm.Call();
    RacingUIHooks::SetHUDActive.Call(true);
}

void IngameUIManager::OnLevelCompleted() {
    // A revive offer still open is withdrawn: nothing is charged and the failed page never shows.
    StopRoutine(m_deathRoutine);
    if (::game::RevivePage* revive = RevivePage.Get()) revive->Withdraw();
    quill::SetActive(m_dashMeterContent, false);
    if (GameManager::IsRacing()) {
        quill::SetActive(m_racingInput, false);
        RacingUIHooks::HUDOnGameOver.Call();
    } else if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) {
        // All rows have to be active before RevealStars, which skips inactive ones; the last
        // mission update may have left just one showing.
        missions->ShowAllMissionItems();
        missions->RevealStars();
    }
    if (::game::GameOverPage* page = GameOverPage.Get()) page->OnLevelCompleted();
    if (::game::IngameCurrencyHUD* hud = IngameCurrencyHUD.Get()) {
        hud->OnGameOver();
        hud->ShowCurrencyButton();
    }
}

void IngameUIManager::OnLevelFailed(DeathCause cause) {
    // The routine sits in a slot so that OnLevelCompleted can stop it while the death reaction is
    // still playing.
    m_deathRoutine.Restart(*this, DeathSequence(cause));
}

quill::Routine IngameUIManager::DeathSequence(DeathCause cause) {
    co_await quill::EndOfFrame{};
    co_await quill::EndOfFrame{};
    if (::game::DeathCauseEffect* effect = DeathCauseEffect.Get()) effect->Animate(cause);
    co_await quill::Seconds{kDeathReactionSeconds};
    // The manager and its state are read after the wait, because the level may have been completed
    // during that second.
    GameManager* manager = GameManager::Instance.Get();
    // A level completed meanwhile keeps its result.
    if (!manager || manager->GameState == GameState::LevelEnd) co_return;
    // The comparison is strict: with a limit of 3, try counts 0 to 2 lead to the revive offer and
    // 3 ends the level.
    if (manager->TryCount < GameManager::kMaxTries) {
        if (::game::RevivePage* revive = RevivePage.Get()) revive->Open();
        manager->SetGameState(GameState::WaitingForRevive);
    } else {
        EndFailedLevel();
    }
}

void IngameUIManager::ShowGameover() {
    quill::SetActive(m_dashMeterContent, false);
    // Same order as in OnLevelCompleted: rows first, then their stars. Missions completed before
    // the failure are still revealed.
    if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) {
        missions->ShowAllMissionItems();
        missions->RevealStars();
    }
    if (::game::GameOverPage* page = GameOverPage.Get()) page->OnLevelFailed();
    if (::game::IngameCurrencyHUD* hud = IngameCurrencyHUD.Get()) {
        hud->OnGameOver();
        hud->ShowCurrencyButton();
    }
}

void IngameUIManager::EndFailedLevel() {
    ::game::RevivePage* revive = RevivePage.Get();
    // IsActing means the revive page is still busy with its clip, so the failed page is handed to
    // a routine that waits for it.
    if (revive && revive->IsActing()) m_gameoverRoutine.Restart(*this, ShowGameoverAfter(quill::Ref<Popup>(revive)));
    // Tests the routine rather than using an else, so a second call during the wait does not show
    // the failed page early.
    if (!m_gameoverRoutine.IsRunning()) ShowGameover();
    // The state changes right away even if the page has to wait. From here on the missions panel
    // ignores Close, and a pending DeathSequence would stop at its own state check.
    if (GameManager* manager = GameManager::Instance.Get()) manager->SetGameState(GameState::LevelEnd);
}

// The popups of one level open one after the other: the next waits for the last one's closing clip.
quill::Routine IngameUIManager::ShowGameoverAfter(quill::Ref<Popup> closing) {
    while (closing && closing->IsActing()) co_await quill::NextFrame{};
    // The loop tests the reference each frame, so if the revive page is destroyed meanwhile, the
    // wait ends and the failed page still appears.
    ShowGameover();
}

void IngameUIManager::CloseLevelEndPage() {
    // Checked because the exits can be taken when the level-end page is not up; its closing clip
    // then has nothing to close.
    if (::game::GameOverPage* page = GameOverPage.Get(); page && page->IsShown()) page->Close();
}

void IngameUIManager::SetFinalRacingStats(float time, int rank, int points) {
    if (::game::GameOverPage* page = GameOverPage.Get()) page->SetFinalRacingStats(time, rank, points);
}

// Other systems -------------------------------------------------------------------------------------------------

void IngameUIManager::StartCutscene(bool letterbox) {
    // A cutscene without letterbox leaves the bars alone. EndCutscene needs the same flag as the
    // start, or bars that appeared would stay.
    if (!letterbox) return;
    if (::game::CutsceneUI* bars = CutsceneUI.Get()) bars->Appear();
}

void IngameUIManager::EndCutscene(bool letterbox) {
    if (!letterbox) return;
    if (::game::CutsceneUI* bars = CutsceneUI.Get()) bars->Disappear();
}

void IngameUIManager::CollectSC() {
    if (::game::IngameCurrencyHUD* hud = IngameCurrencyHUD.Get()) hud->CollectSC();
}

void IngameUIManager::OnRewardedSuccess() {
    if (VideoResultPopup* popup = VideoResult.Get()) popup->InitializeSuccess();
}

void IngameUIManager::OnRewardedFailed() {
    if (VideoResultPopup* popup = VideoResult.Get()) popup->InitializeFailed();
}

// Buttons -------------------------------------------------------------------------------------------------------

void IngameUIManager::ShowPause() {
    UserInput::SetTouchEnabled(false);
    if (::game::PausePage* pause = PausePage.Get()) pause->Open();
    // Racing levels pause without the missions list.
    if (!GameManager::IsRacing())
        if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) missions->ShowPaused();
}

void IngameUIManager::ClosePause() {
    if (::game::PausePage* pause = PausePage.Get()) pause->Resume();
    // There is no racing check here, so HidePaused has to cope with a ShowPaused that never ran.
    if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) missions->HidePaused();
    // Touch returns 0.1 seconds later, which gives the press on the button time to end before
    // gameplay reads touches again.
    StartRoutine(DelayAction([] { UserInput::SetTouchEnabled(true); }, kInputBackAfterPause));
}

void IngameUIManager::ApplyAdRequirement() {
    if (AdManager::ShouldShowSkippableVideoAd()) AdManager::ShowSkippableVideoAd();
}

// A member wrapper around the static rule, so that it can be registered as an operation like the
// other button handlers.
void IngameUIManager::CheckAdRequirement() { ApplyAdRequirement(); }

void IngameUIManager::RestartLevel() {
    ApplyAdRequirement();
    SceneController::RestartWithLoadingScreen();
}

void IngameUIManager::LeaveToMenus() {
    // Raised before the load so that the menu scene can read it; the next level's StartSequence
    // lowers it again.
    MenuHooks::ReturningWithoutCompletion = true;
    ApplyAdRequirement();
    SceneController::LoadMainMenu();
}

// The static RestartLevel cannot reach this instance's pages, so the level-end page is closed here
// first. ReturnToMenus follows the same pattern.
void IngameUIManager::Restart() {
    CloseLevelEndPage();
    RestartLevel();
}

void IngameUIManager::ReturnToMenus() {
    CloseLevelEndPage();
    LeaveToMenus();
}

void IngameUIManager::LoadNextLevel() {
    CloseLevelEndPage();
    ApplyAdRequirement();
    // Goes through the main menu like ReturnToMenus, but leaves ReturningWithoutCompletion alone,
    // since the level was not abandoned.
    SceneController::LoadMainMenu();
}

void IngameUIManager::SetUICameraEnabled(bool enabled) {
    if (quill::Camera* camera = m_uiCamera.Get()) camera->SetEnabled(enabled);
}

void IngameUIManager::OpenCharacterSelectionPage() {
    // A scene without the page keeps its cameras (nothing would give them back).
    if (!MenuHooks::OpenCharacterSelectionPage.IsBound()) return;
    if (CameraManager* camera = CameraManager::Instance.Get()) camera->SetCameraEnabled(false);
    // Both cameras stay off until the closed event subscribed in OnEnable calls
    // CloseCharacterSelectionPage, which turns them back on.
    SetUICameraEnabled(false);
    MenuHooks::OpenCharacterSelectionPage.Call();
}

void IngameUIManager::CloseCharacterSelectionPage() {
    if (CameraManager* camera = CameraManager::Instance.Get()) camera->SetCameraEnabled(true);
    SetUICameraEnabled(true);
}

void IngameUIManager::SetDashTutorial(bool enabled) { quill::SetActive(m_dashTutorial, enabled); }

void IngameUIManager::OpenCurrencyStore() {
    // The store is found through its own instance instead of a reference set on this manager;
    // without one, the button does nothing.
    if (CurrencyStorePage* store = CurrencyStorePage::Instance.Get()) store->OpenStore();
}

}  // namespace game
