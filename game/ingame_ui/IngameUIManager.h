// The hub of a level's on-screen layer: the start prompt, the pause button and page, the death reaction with the
// revive offer, the level-end page with its offers, the cutscene bars, the currency display and the racing
// overlays. The level's state machine and the level objects drive it through the level hooks it fills while it
// is enabled. One per level scene (walking and racing); expects its pages set in the scene and the UI camera on
// its own object.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "game/character/DeathCause.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class GameOverPage;
class Popup;
class RevivePage;
class PausePage;
class IngameMissionsPage;
class IngameCurrencyHUD;
class CutsceneUI;
class DeathCauseEffect;
class WalkChallengeHUD;
class VideoResultPopup;

class IngameUIManager : public SingletonBehaviour<IngameUIManager> {
public:
    IngameUIManager() { m_dontDestroyOnLoad = false; }

    quill::Ref<quill::GameObject> m_tapToStart;
    quill::Ref<::game::GameOverPage> GameOverPage;
    quill::Ref<::game::RevivePage> RevivePage;
    quill::Ref<::game::PausePage> PausePage;
    quill::Ref<::game::IngameMissionsPage> IngameMissionsPage;
    quill::Ref<::game::IngameCurrencyHUD> IngameCurrencyHUD;
    quill::Ref<::game::CutsceneUI> CutsceneUI;
    quill::Ref<::game::DeathCauseEffect> DeathCauseEffect;
    quill::Ref<::game::WalkChallengeHUD> WalkChallengeHUD;
    quill::Ref<VideoResultPopup> VideoResult;
    quill::Ref<quill::GameObject> m_dashTutorial;
    quill::Ref<quill::GameObject> m_dashMeterContent;
    quill::Ref<quill::GameObject> m_racingInput;
    quill::Ref<quill::GameObject> m_pauseButton;
    quill::Ref<quill::Camera> m_uiCamera;  // taken from this object when the manager starts

    static constexpr double kDeathReactionSeconds = 1.0;  // the exclamation plays before the offer
    static constexpr double kInputBackAfterPause = 0.1;

    // Called by the level's state machine (through the level hooks).
    void OnStartIntro();
    void OnStartPrewarm();
    void OnStartGame();
    void OnLevelCompleted();
    void OnLevelFailed(DeathCause cause);
    void SetFinalRacingStats(float time, int rank, int points);

    // Called by other systems.
    void StartCutscene(bool letterbox);
    void EndCutscene(bool letterbox);
    void CollectSC();
    void OnRewardedSuccess();
    void OnRewardedFailed();
    void CloseCharacterSelectionPage();

    // Bound to buttons of the level UI.
    void ShowPause();
    void ClosePause();
    void Restart();
    void ReturnToMenus();
    void LoadNextLevel();
    void OpenCharacterSelectionPage();
    void SetDashTutorial(bool enabled);
    void OpenCurrencyStore();
    void CheckAdRequirement();

    // The level-end page in its failed form, with the currency display.
    void ShowGameover();
    // A failed level with no revive taken: the state LevelEnd, and the failed page once the revive offer's
    // closing clip has played.
    void EndFailedLevel();

    // Shared with the pause page: the skippable-ad rule, and the two ways out of a level.
    static void ApplyAdRequirement();
    static void RestartLevel();
    static void LeaveToMenus();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine StartSequence();
    quill::Routine DeathSequence(DeathCause cause);
    quill::Routine ShowGameoverAfter(quill::Ref<Popup> closing);
    // Plays the level-end page's closing clip as the player leaves it (the loading screen comes over it).
    void CloseLevelEndPage();
    // Binds the level's hooks to this manager while it is enabled.
    void BindHooks();
    void SetUICameraEnabled(bool enabled);

    quill::RoutineSlot m_deathRoutine{};
    quill::RoutineSlot m_gameoverRoutine{};
    quill::Connection m_characterPageClosed;
    std::vector<quill::Connection> m_hooks;
    bool m_started = false;
};

}  // namespace game
