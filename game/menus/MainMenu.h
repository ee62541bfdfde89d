// The menu scene's coordinator: the start-up of the menu, the 3D backdrop that follows the map's scroll and
// drifts back and forth, the back key (quit popup), the character and racing pages' camera switches, the
// title page and currency counter, the input blocker and the sugar-cube particles. One per menu scene.
// Expects its scene references set (pages that a build lacks may be left out) and its own camera and
// PopupManager on its object.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/LevelHooks.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class LevelDefinition;
class LevelSelection;
class MainMenuCurrencyHUD;
class MainPage;
class Popup;
class PopupManager;

class MainMenu : public SingletonBehaviour<MainMenu> {
public:
    MainMenu() { m_dontDestroyOnLoad = false; }

    // The level unlocked by the last completed walking level (nullptr: none), set at level completion.
    static inline const LevelDefinition*& NextLevel = MenuHooks::NextLevel;
    static inline quill::Event<> OnBack;

    quill::Ref<::game::MainPage> MainPage;
    quill::Ref<::game::LevelSelection> LevelSelection;
    quill::Ref<MainMenuCurrencyHUD> CurrencyHUD;
    quill::Ref<Popup> RateThisAppPage;
    quill::Ref<Popup> CrossPromo;
    quill::Ref<Popup> settingsPopup;
    quill::Ref<Popup> quitPopup;
    quill::Ref<quill::ParticleSystem> m_scParticle;
    // Further panels that keep the back key from opening the quit popup while they are shown.
    std::vector<quill::Ref<quill::GameObject>> m_blockingPanels;
    quill::Ref<quill::GameObject> m_inputDisabler;
    quill::Ref<quill::Camera> m_sceneCamera;  // the backdrop's camera

    // Backdrop motion.
    float m_cameraPosMultiplier = 1.0f;
    float m_endZPosition = 0.0f;
    float m_bgCameraSpeed = 0.05f;

    void PressedBackButton();
    // False while a page that takes the back key itself is shown.
    bool CheckOpenMenus() const;
    void ShowCrossPromo();
    void UpdateSceneCameraX();
    // The input blocker is shown exactly while input is off.
    void SetInput(bool enabled);
    void ShowMainPage(bool showHud);
    void HideMainPage(bool hideHud);
    void OpenRacingMenu();
    void CloseRacingMenu();
    void OpenCharacterSelection();
    void CloseCharacterSelection();
    // The settings button: the settings popup through the popup stack.
    void OpenSettings();
    void PlaySCParticle();
    void SignInGooglePlay();
    void SignOutGooglePlay();

    float StartZPosition() const { return m_startZPosition; }
    PopupManager* GetPopupManager() const { return m_popupManager.Get(); }

    // The drag threshold for a screen density: the larger of the threshold and threshold x dpi / 160.
    static int ScaledDragThreshold(int pixels, float dpi);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine BackdropMotion();
    void SetCamerasEnabled(bool enabled);

    float m_startZPosition = 0.0f;
    quill::Ref<PopupManager> m_popupManager;
    quill::Ref<quill::Camera> m_mainCam;
    quill::RoutineSlot m_backdropRoutine{};
    quill::Connection m_characterPageClosed;
    quill::Connection m_crossPromoInitialized;
    quill::Connection m_showMainPageHook;
    quill::Connection m_scParticleHook;
};

}  // namespace game
