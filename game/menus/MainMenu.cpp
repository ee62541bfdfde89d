/*
 * Ties the main menu together: it moves the backdrop camera, handles the back key, opens popups
 * and switches cameras and fog when other screens cover the menu. The backdrop has two independent
 * drivers, the pager's scroll position for x on each update and an endless routine for z. Other
 * code reaches the menu through hooks and events connected while it is enabled, or through the
 * shared instance. Popups go through the manager found on the first frame, except the quit popup,
 * which is opened directly.
 */
#include "game/menus/MainMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/ScrollSnapPager.h"
#include "engine/ui/UI.h"
#include "game/core/LevelHooks.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MainMenuCurrencyHUD.h"
#include "game/menus/MainPage.h"
#include "game/menus/MenuSeams.h"
#include "game/menus/Popup.h"
#include "game/menus/PopupManager.h"
#include "game/services/AdManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/PimbraRewardUI.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<MainMenu>("MainMenu", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &MainMenu::m_dontDestroyOnLoad);
    t.Field("MainPage", &MainMenu::MainPage);
    t.Field("LevelSelection", &MainMenu::LevelSelection);
    t.Field("CurrencyHUD", &MainMenu::CurrencyHUD);
    t.Field("RateThisAppPage", &MainMenu::RateThisAppPage);
    t.Field("CrossPromo", &MainMenu::CrossPromo);
    t.Field("settingsPopup", &MainMenu::settingsPopup);
    t.Field("quitPopup", &MainMenu::quitPopup);
    t.Field("m_scParticle", &MainMenu::m_scParticle);
    t.Field("m_blockingPanels", &MainMenu::m_blockingPanels);
    t.Field("m_inputDisabler", &MainMenu::m_inputDisabler);
    t.Field("m_sceneCamera", &MainMenu::m_sceneCamera);
    t.Field("m_cameraPosMultiplier", &MainMenu::m_cameraPosMultiplier);
    t.Field("m_endZPosition", &MainMenu::m_endZPosition);
    t.Field("m_bgCameraSpeed", &MainMenu::m_bgCameraSpeed);
    t.Operation("PressedBackButton", &MainMenu::PressedBackButton);
    t.Operation("ShowMainPage", &MainMenu::ShowMainPage);
    t.Operation("HideMainPage", &MainMenu::HideMainPage);
    t.Operation("SetInput", &MainMenu::SetInput);
    t.Operation("OpenRacingMenu", &MainMenu::OpenRacingMenu);
    t.Operation("CloseRacingMenu", &MainMenu::CloseRacingMenu);
    t.Operation("OpenCharacterSelection", &MainMenu::OpenCharacterSelection);
    t.Operation("CloseCharacterSelection", &MainMenu::CloseCharacterSelection);
    t.Operation("OpenSettings", &MainMenu::OpenSettings);
    t.Operation("PlaySCParticle", &MainMenu::PlaySCParticle);
    t.Operation("SignInGooglePlay", &MainMenu::SignInGooglePlay);
    t.Operation("SignOutGooglePlay", &MainMenu::SignOutGooglePlay);
});

// Eases in and out with zero speed at both ends, so the backdrop slows down before it turns round.
// For example, 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

// Keeps the drag distance about the same physical size on dense screens, with 160 dpi as the base:
// 10 pixels become 20 at 320 dpi. At 120 dpi the result would be 7, so the maximum keeps 10; a
// reported dpi of 0 also leaves the value unchanged.
int MainMenu::ScaledDragThreshold(int pixels, float dpi) {
    return std::max(pixels, static_cast<int>(static_cast<float>(pixels) * dpi / 160.0f));
}

void MainMenu::OnEnable() {
    m_characterPageClosed = MenuHooks::OnCharacterSelectionPageClosed.Subscribe(this, &MainMenu::CloseCharacterSelection);
    m_crossPromoInitialized = MenuSeams::OnCrossPromotionInitialized.Subscribe(this, &MainMenu::ShowCrossPromo);
    m_showMainPageHook = MenuHooks::ShowMainPage.Bind(this, &MainMenu::ShowMainPage);
    m_scParticleHook = PimbraRewardUI::PlayMenuSCParticle.Bind(this, &MainMenu::PlaySCParticle);
}

// Mirrors OnEnable: a connection added there needs its Disconnect here, or a disabled menu would
// still be called.
void MainMenu::OnDisable() {
    m_characterPageClosed.Disconnect();
    m_crossPromoInitialized.Disconnect();
    m_showMainPageHook.Disconnect();
    m_scParticleHook.Disconnect();
}

void MainMenu::OnFirstFrame() {
    quill::Input::SetMultiTouchEnabled(false);
    quill::UI::SetDragThreshold(ScaledDragThreshold(quill::UI::DragThreshold(), quill::Screen::Dpi()));

    // The starting depth must be read before the routine starts, since the routine uses it as one
    // end of its path and then moves the camera away from it.
    if (quill::Camera* backdrop = m_sceneCamera.Get()) m_startZPosition = backdrop->GetTransform().Position().z;
    m_backdropRoutine.Restart(*this, BackdropMotion());

    m_mainCam = GetGameObject().GetComponent<quill::Camera>();
    m_popupManager = GetGameObject().GetComponent<PopupManager>();
    if (!m_popupManager) quill::Log::Error("Couldn't find Popup Manager!");
    MenuSeams::InitializeSpinnerPage.Call();
}

void MainMenu::OnUpdate() {
    UpdateSceneCameraX();
    if (quill::UI::BackKeyWentDown()) PressedBackButton();
}

// Changes x only and writes y and z back as read, so it does not disturb the depth set by
// BackdropMotion. Halfway through 6 pages with a multiplier of 2, x is 2 * (0.5 * 6) = 6.
void MainMenu::UpdateSceneCameraX() {
    quill::Camera* backdrop = m_sceneCamera.Get();
    const ::game::LevelSelection* selection = LevelSelection.Get();
    const quill::ScrollSnapPager* pager = selection ? selection->ScrollSnap.Get() : nullptr;
    if (!backdrop || !pager) return;
    quill::Transform& t = backdrop->GetTransform();
    quill::Vec3 p = t.Position();
    p.x = m_cameraPosMultiplier * (pager->HorizontalNormalizedPosition() * static_cast<float>(pager->PageCount()));
    t.SetPosition(p);
}

// Moves the backdrop from the start depth to the end depth and back, without end. The speed is in
// legs per second, so 0.5 makes one leg last about two seconds. Each leg starts at t = 0 and so
// reaches a co_await at least once, which keeps the outer loop from blocking the frame.
quill::Routine MainMenu::BackdropMotion() {
    auto setDepth = [this](float z) {
        if (quill::Camera* backdrop = m_sceneCamera.Get()) {
            quill::Transform& t = backdrop->GetTransform();
            quill::Vec3 p = t.Position();
            p.z = z;
            t.SetPosition(p);
        }
    };
    for (;;) {
        for (float t = 0.0f; t <= 1.0f; t += static_cast<float>(quill::Time::DeltaTime()) * m_bgCameraSpeed) {
            setDepth(m_startZPosition + (m_endZPosition - m_startZPosition) * SmoothStep(t));
            co_await quill::NextFrame{};
        }
        for (float t = 0.0f; t <= 1.0f; t += static_cast<float>(quill::Time::DeltaTime()) * m_bgCameraSpeed) {
            setDepth(m_endZPosition + (m_startZPosition - m_endZPosition) * SmoothStep(t));
            co_await quill::NextFrame{};
        }
    }
}

void MainMenu::PressedBackButton() {
    if (!CheckOpenMenus()) return;
    if (Popup* quit = quitPopup.Get()) quit->Open();
}

// Returns true when nothing is open, so true means that the back key may offer to quit. A hook
// that gives no answer counts as a closed page. Panels are tested with their parents, so one under
// a hidden parent does not block.
bool MainMenu::CheckOpenMenus() const {
    if (MenuHooks::IsCharacterSelectionPageActive.Call().value_or(false)) return false;
    if (MenuSeams::IsSpinnerPageContentShown.Call().value_or(false)) return false;
    if (const CurrencyStorePage* store = CurrencyStorePage::Instance.Get(); store && store->IsOpen()) return false;
    for (const quill::Ref<quill::GameObject>& panel : m_blockingPanels)
        if (const quill::GameObject* p = panel.Get(); p && p->ActiveInHierarchy()) return false;
    return true;
}

void MainMenu::ShowCrossPromo() {
    if (!CrossPromotion::InterstitialEnabled) return;
    PopupManager* manager = m_popupManager.Get();
    Popup* promo = CrossPromo.Get();
    // The manager is found on the first frame, so an event that arrives earlier opens nothing.
    if (!manager || !promo) return;
    manager->OpenPopup(promo, false);
    quill::Log::Info("Opening Cross Promo Interstitial...");
}

// The object works the other way round: it is active while input is off. Calls are not counted, so
// a single SetInput(true) ends any number of earlier SetInput(false) calls.
void MainMenu::SetInput(bool enabled) {
    quill::SetActive(m_inputDisabler, !enabled);
}

// Passing false leaves the currency display as it is rather than hiding it; HideMainPage treats
// its flag the same way.
void MainMenu::ShowMainPage(bool showHud) {
    if (showHud)
        if (MainMenuCurrencyHUD* hud = CurrencyHUD.Get()) hud->Show();
    if (::game::MainPage* page = MainPage.Get()) page->ShowButtons();
}

void MainMenu::HideMainPage(bool hideHud) {
    if (hideHud)
        if (MainMenuCurrencyHUD* hud = CurrencyHUD.Get()) hud->Hide();
    if (::game::MainPage* page = MainPage.Get()) page->HideButtons();
}

// Both cameras switch together, so the menu and its backdrop stop drawing while another screen is
// in front. Each opening call needs its closing call to bring them back.
void MainMenu::SetCamerasEnabled(bool enabled) {
    if (quill::Camera* main = m_mainCam.Get()) main->SetEnabled(enabled);
    if (quill::Camera* backdrop = m_sceneCamera.Get()) backdrop->SetEnabled(enabled);
}

void MainMenu::OpenRacingMenu() { SetCamerasEnabled(false); }

void MainMenu::CloseRacingMenu() { SetCamerasEnabled(true); }

void MainMenu::OpenCharacterSelection() {
    AdManager::ShowInterstitial("game", "打开皮肤界面-------------");
    SetCamerasEnabled(false);
    // Fog belongs to the current render settings, not to this menu, so it stays off until
    // CloseCharacterSelection runs.
    quill::RenderSettings::Current().fog = false;
    MenuHooks::OpenCharacterSelectionPage.Call();
}

// Also runs from the page's closed event, subscribed in OnEnable. Fog is set to on, not restored
// to an earlier value, so a menu scene without fog would have it after this.
void MainMenu::CloseCharacterSelection() {
    SetCamerasEnabled(true);
    quill::RenderSettings::Current().fog = true;
}

void MainMenu::OpenSettings() {
    PopupManager* manager = m_popupManager.Get();
    // Opens only when both the manager and the popup are there; otherwise the call does nothing.
    if (Popup* settings = settingsPopup.Get(); manager && settings) manager->OpenPopup(settings, false);
}

void MainMenu::PlaySCParticle() {
    if (quill::ParticleSystem* particle = m_scParticle.Get()) particle->Play();
}

void MainMenu::SignInGooglePlay() {
    MenuSeams::SignInGameService.Call();
}

void MainMenu::SignOutGooglePlay() {
    MenuSeams::SignOutGameService.Call();
}

}  // namespace game
