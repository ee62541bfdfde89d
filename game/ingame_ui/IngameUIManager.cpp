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

bool Racing() { return GameManager::GameMode == GameMode::Racing; }

void SetTouchInput(bool enabled) {
    if (UserInput* input = UserInput::Instance.Get()) input->SetInputEnabled(enabled);
}
}  // namespace

// Hooks -------------------------------------------------------------------------------------------------------

void IngameUIManager::OnEnable() {
    if (IsDuplicate()) return;
    SetHooks(true);
    m_characterPageClosed =
        MenuHooks::OnCharacterSelectionPageClosed.Subscribe(this, &IngameUIManager::CloseCharacterSelectionPage);
}

void IngameUIManager::OnDisable() {
    if (IsDuplicate()) return;
    SetHooks(false);
    m_characterPageClosed.Disconnect();
}

void IngameUIManager::SetHooks(bool set) {
    if (!set) {
        IngameUIHooks::OnStartIntro = nullptr;
        IngameUIHooks::OnStartPrewarm = nullptr;
        IngameUIHooks::OnStartGame = nullptr;
        IngameUIHooks::OnLevelFailed = nullptr;
        IngameUIHooks::OnLevelCompleted = nullptr;
        IngameUIHooks::SetFinalRacingStats = nullptr;
        IngameUIHooks::HideDashTutorial = nullptr;
        IngameUIHooks::SetScreenshot = nullptr;
        IngameUIHooks::StartCutscene = nullptr;
        IngameUIHooks::EndCutscene = nullptr;
        Collectible::CollectSCHook = nullptr;
        return;
    }
    // Each hook reaches the manager through a handle, so a hook left behind by a torn-down scene does nothing.
    quill::Ref<IngameUIManager> self(this);
    auto call = [self](auto member) {
        return [self, member](auto... args) {
            if (IngameUIManager* ui = self.Get()) (ui->*member)(args...);
        };
    };
    IngameUIHooks::OnStartIntro = call(&IngameUIManager::OnStartIntro);
    IngameUIHooks::OnStartPrewarm = call(&IngameUIManager::OnStartPrewarm);
    IngameUIHooks::OnStartGame = call(&IngameUIManager::OnStartGame);
    IngameUIHooks::OnLevelFailed = call(&IngameUIManager::OnLevelFailed);
    IngameUIHooks::OnLevelCompleted = call(&IngameUIManager::OnLevelCompleted);
    IngameUIHooks::SetFinalRacingStats = call(&IngameUIManager::SetFinalRacingStats);
    IngameUIHooks::HideDashTutorial = [self] {
        if (IngameUIManager* ui = self.Get()) ui->SetDashTutorial(false);
    };
    IngameUIHooks::SetScreenshot = [self](const quill::PixelBuffer& picture) {
        if (IngameUIManager* ui = self.Get())
            if (::game::GameOverPage* page = ui->GameOverPage.Get()) page->SetScreenshot(picture);
    };
    IngameUIHooks::StartCutscene = call(&IngameUIManager::StartCutscene);
    IngameUIHooks::EndCutscene = call(&IngameUIManager::EndCutscene);
    Collectible::CollectSCHook = call(&IngameUIManager::CollectSC);
}

// Start and each frame -----------------------------------------------------------------------------------------

void IngameUIManager::OnFirstFrame() { StartRoutine(StartSequence()); }

quill::Routine IngameUIManager::StartSequence() {
    co_await quill::NextFrame{};
    MenuHooks::ReturningWithoutCompletion = false;
    if (!m_uiCamera) m_uiCamera = GetGameObject().GetComponent<quill::Camera>();
    if (!Racing()) RunHook(RacingUIHooks::SetHUDActive, false);
    m_started = true;
}

void IngameUIManager::OnUpdate() {
    if (!m_started) return;
    const GameManager* manager = GameManager::Instance.Get();
    const bool playing = manager && manager->GameState == GameState::Ingame;
    if (quill::GameObject* pause = m_pauseButton.Get(); pause && pause->ActiveSelf() != playing) pause->SetActive(playing);
}

// The level's state machine --------------------------------------------------------------------------------------

void IngameUIManager::OnStartIntro() { SetShown(m_tapToStart, false); }

void IngameUIManager::OnStartPrewarm() {
    if (Racing()) RunHook(RacingUIHooks::InitializePrewarm);
    else SetShown(m_tapToStart, true);
}

void IngameUIManager::OnStartGame() {
    if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) missions->Close();
    SetShown(m_tapToStart, false);
    if (!Racing()) return;
    SetShown(m_racingInput, true);
    RunHook(RacingUIHooks::StartPrewarm);
    RunHook(RacingUIHooks::SetHUDActive, true);
}

void IngameUIManager::OnLevelCompleted() {
    // A revive offer still open is withdrawn: nothing is charged and the failed page never shows.
    StopRoutine(m_deathRoutine);
    if (::game::RevivePage* revive = RevivePage.Get()) revive->Withdraw();
    SetShown(m_dashMeterContent, false);
    if (Racing()) {
        SetShown(m_racingInput, false);
        RunHook(RacingUIHooks::HUDOnGameOver);
    } else if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) {
        missions->ShowAllMissionItems();
    }
    if (::game::GameOverPage* page = GameOverPage.Get()) page->OnLevelCompleted();
    if (::game::IngameCurrencyHUD* hud = IngameCurrencyHUD.Get()) {
        hud->OnGameOver();
        hud->ShowCurrencyButton();
    }
}

void IngameUIManager::OnLevelFailed(DeathCause cause) {
    StopRoutine(m_deathRoutine);
    m_deathRoutine = StartRoutine(DeathSequence(cause));
}

quill::Routine IngameUIManager::DeathSequence(DeathCause cause) {
    co_await quill::EndOfFrame{};
    co_await quill::EndOfFrame{};
    if (::game::DeathCauseEffect* effect = DeathCauseEffect.Get()) effect->Animate(cause);
    co_await quill::Seconds{kDeathReactionSeconds};
    GameManager* manager = GameManager::Instance.Get();
    // A level completed meanwhile keeps its result.
    if (!manager || manager->GameState == GameState::LevelEnd) co_return;
    if (manager->TryCount < GameManager::kMaxTries) {
        if (::game::RevivePage* revive = RevivePage.Get()) revive->Open();
        manager->SetGameState(GameState::WaitingForRevive);
    } else {
        EndFailedLevel();
    }
}

void IngameUIManager::ShowGameover() {
    SetShown(m_dashMeterContent, false);
    if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) missions->ShowAllMissionItems();
    if (::game::GameOverPage* page = GameOverPage.Get()) page->OnLevelFailed();
    if (::game::IngameCurrencyHUD* hud = IngameCurrencyHUD.Get()) {
        hud->OnGameOver();
        hud->ShowCurrencyButton();
    }
}

void IngameUIManager::EndFailedLevel() {
    ShowGameover();
    if (GameManager* manager = GameManager::Instance.Get()) manager->SetGameState(GameState::LevelEnd);
}

void IngameUIManager::SetFinalRacingStats(float time, int rank, int points) {
    if (::game::GameOverPage* page = GameOverPage.Get()) page->SetFinalRacingStats(time, rank, points);
}

// Other systems -------------------------------------------------------------------------------------------------

void IngameUIManager::StartCutscene(bool letterbox) {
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
    SetTouchInput(false);
    if (::game::PausePage* pause = PausePage.Get()) pause->Open();
    if (!Racing())
        if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) missions->ShowPaused();
}

void IngameUIManager::ClosePause() {
    if (::game::PausePage* pause = PausePage.Get()) pause->Resume();
    if (::game::IngameMissionsPage* missions = IngameMissionsPage.Get()) missions->HidePaused();
    StartRoutine(DelayAction([] { SetTouchInput(true); }, kInputBackAfterPause));
}

void IngameUIManager::ApplyAdRequirement() {
    if (AdManager::ShouldShowSkippableVideoAd()) AdManager::ShowSkippableVideoAd();
}

void IngameUIManager::CheckAdRequirement() { ApplyAdRequirement(); }

void IngameUIManager::RestartLevel() {
    ApplyAdRequirement();
    SceneController::RestartWithLoadingScreen();
}

void IngameUIManager::LeaveToMenus() {
    MenuHooks::ReturningWithoutCompletion = true;
    ApplyAdRequirement();
    SceneController::LoadMainMenu();
}

void IngameUIManager::Restart() { RestartLevel(); }

void IngameUIManager::ReturnToMenus() { LeaveToMenus(); }

void IngameUIManager::LoadNextLevel() {
    ApplyAdRequirement();
    SceneController::LoadMainMenu();
}

void IngameUIManager::SetUICameraEnabled(bool enabled) {
    if (quill::Camera* camera = m_uiCamera.Get()) camera->SetEnabled(enabled);
}

void IngameUIManager::OpenCharacterSelectionPage() {
    if (CameraManager* camera = CameraManager::Instance.Get()) camera->SetCameraEnabled(false);
    SetUICameraEnabled(false);
    RunHook(MenuHooks::OpenCharacterSelectionPage);
}

void IngameUIManager::CloseCharacterSelectionPage() {
    if (CameraManager* camera = CameraManager::Instance.Get()) camera->SetCameraEnabled(true);
    SetUICameraEnabled(true);
}

void IngameUIManager::SetDashTutorial(bool enabled) { SetShown(m_dashTutorial, enabled); }

void IngameUIManager::OpenCurrencyStore() {
    if (CurrencyStorePage* store = CurrencyStorePage::Instance.Get()) store->OpenStore();
}

}  // namespace game
