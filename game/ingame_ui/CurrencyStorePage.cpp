/*
 * Opens and closes the sugar-cube store and pays out its rewarded video. OpenStore switches the
 * camera and both objects on; Close plays the exit clip and leaves the switching off to
 * HideWhenStopped, or calls Hide directly when there is no clip to wait for. The m_hiding handle
 * ties them together: while it runs the page counts as closed, another Close is ignored, and
 * OpenStore can still take the page back. The video request ends in OnAdCompleted or OnAdFailed,
 * which report through the popup.
 */
#include "game/ingame_ui/CurrencyStorePage.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "game/core/Constants.h"
#include "game/core/LevelHooks.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"
#include "game/services/VideoResultPopup.h"
#include "game/ingame_ui/OverlayAnimation.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CurrencyStorePage>("CurrencyStorePage", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &CurrencyStorePage::m_dontDestroyOnLoad);
    t.Field("m_content", &CurrencyStorePage::m_content);
    t.Field("m_storeContent", &CurrencyStorePage::m_storeContent);
    t.Field("m_camera", &CurrencyStorePage::m_camera);
    t.Field("m_adSCText", &CurrencyStorePage::m_adSCText);
    t.Field("m_videoResultPopup", &CurrencyStorePage::m_videoResultPopup);
    t.Field("m_animator", &CurrencyStorePage::m_animator);
    t.Field("m_appearAnimation", &CurrencyStorePage::m_appearAnimation);
    t.Field("m_disappearAnimation", &CurrencyStorePage::m_disappearAnimation);
    t.Operation("OpenStore", &CurrencyStorePage::OpenStore);
    t.Operation("Close", &CurrencyStorePage::Close);
    t.Operation("ShowAdToGetSC", &CurrencyStorePage::ShowAdToGetSC);
});

}  // namespace

void CurrencyStorePage::OnFirstFrame() {
    if (!m_camera) m_camera = GetGameObject().GetComponent<quill::Camera>();
    SetCameraEnabled(false);
    // The lift is added to the scene position, so a page placed at y 0 ends up at y 20.
    GetTransform().Translate(quill::Vec3(0.0f, kLift, 0.0f));
    // The label and the payout in OnAdCompleted read the same constant, so the offer matches what
    // is paid.
    if (quill::Text* label = m_adSCText.Get()) label->SetText(std::to_string(Constants::SCRewardedAd));
    quill::SetActive(m_content, false);
    quill::SetActive(m_storeContent, false);
}

void CurrencyStorePage::SetCameraEnabled(bool enabled) {
    if (quill::Camera* camera = m_camera.Get()) camera->SetEnabled(enabled);
}

bool CurrencyStorePage::IsOpen() const {
    const quill::GameObject* content = m_content.Get();
    // The content stays active while the exit clip plays, so the running routine has to be ruled
    // out as well.
    return content && content->ActiveSelf() && !m_hiding.IsRunning();
}

void CurrencyStorePage::OpenStore() {
    // The pending hide is stopped first; left running, it would switch the reopened page off
    // again. Ending m_leaving gives the page its taps back.
    StopRoutine(m_hiding);
    m_leaving.End();
    SetCameraEnabled(true);
    quill::SetActive(m_content, true);
    quill::SetActive(m_storeContent, true);
    PlayOverlayClip(m_animator.Get(), m_appearAnimation);
    MenuHooks::HideLevelSelectionArrows.Call();
}

void CurrencyStorePage::Close() {
    if (m_hiding.IsRunning()) return;
    MenuHooks::ShowMainPage.Call(false);
    // A page that isn't open, an inactive object or a clip that doesn't play leaves nothing to
    // wait for, so the page is hidden at once.
    if (IsOpen() && GetGameObject().ActiveInHierarchy() && PlayOverlayClip(m_animator.Get(), m_disappearAnimation)) {
        m_hiding = StartRoutine(HideWhenStopped());
        m_leaving.Begin(m_content.Get());
    } else {
        Hide();
    }
    MenuHooks::UpdateLevelSelectionArrows.Call();
}

void CurrencyStorePage::Hide() {
    m_leaving.End();
    SetCameraEnabled(false);
    quill::SetActive(m_content, false);
    quill::SetActive(m_storeContent, false);
}

quill::Routine CurrencyStorePage::HideWhenStopped() {
    // Waits a frame before the first test, then ends when the animation stops, is disabled or is
    // gone.
    do {
        co_await quill::NextFrame{};
    } while (m_animator && m_animator->IsActiveAndEnabled() && m_animator->IsPlaying());
    Hide();
}

void CurrencyStorePage::ShowAdToGetSC() {
    // The callbacks can outlive the page, so they hold a Ref and look it up when called; with the
    // page gone they just drop the callback pair.
    quill::Ref<CurrencyStorePage> self(this);
    AdManager::ShowRewardedVideo(
        AdPlacement::Store,
        [self] {
            if (CurrencyStorePage* page = self.Get()) page->OnAdCompleted();
            else AdManager::RemoveCallbacks();
        },
        [self] {
            if (CurrencyStorePage* page = self.Get()) page->OnAdFailed();
            else AdManager::RemoveCallbacks();
        });
}

void CurrencyStorePage::OnAdCompleted() {
    // The pair goes first, so a repeated completion report for this request pays nothing more.
    AdManager::RemoveCallbacks();
    // The cubes are added before the popup is looked up, so they are paid even without one.
    ResourceManager::AddSC(Constants::SCRewardedAd);
    if (VideoResultPopup* popup = m_videoResultPopup.Get()) popup->InitializeSuccessWithAmount(Constants::SCRewardedAd);
}

void CurrencyStorePage::OnAdFailed() {
    AdManager::RemoveCallbacks();
    if (VideoResultPopup* popup = m_videoResultPopup.Get()) popup->InitializeFailed();
}

}  // namespace game
