#include "game/ingame_ui/CurrencyStorePage.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "game/core/Constants.h"
#include "game/core/LevelHooks.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"
#include "game/services/VideoResultPopup.h"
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
    t.Operation("OpenStore", &CurrencyStorePage::OpenStore);
    t.Operation("Close", &CurrencyStorePage::Close);
    t.Operation("ShowAdToGetSC", &CurrencyStorePage::ShowAdToGetSC);
});

}  // namespace

void CurrencyStorePage::OnFirstFrame() {
    if (!m_camera) m_camera = GetGameObject().GetComponent<quill::Camera>();
    SetCameraEnabled(false);
    GetTransform().Translate(quill::Vec3(0.0f, kLift, 0.0f));
    if (quill::Text* label = m_adSCText.Get()) label->SetText(std::to_string(Constants::SCRewardedAd));
    quill::SetActive(m_content, false);
    quill::SetActive(m_storeContent, false);
}

void CurrencyStorePage::SetCameraEnabled(bool enabled) {
    if (quill::Camera* camera = m_camera.Get()) camera->SetEnabled(enabled);
}

bool CurrencyStorePage::IsOpen() const {
    const quill::GameObject* content = m_content.Get();
    return content && content->ActiveSelf();
}

void CurrencyStorePage::OpenStore() {
    SetCameraEnabled(true);
    quill::SetActive(m_content, true);
    quill::SetActive(m_storeContent, true);
    MenuHooks::HideLevelSelectionArrows.Call();
}

void CurrencyStorePage::Close() {
    MenuHooks::ShowMainPage.Call(false);
    SetCameraEnabled(false);
    quill::SetActive(m_content, false);
    quill::SetActive(m_storeContent, false);
    MenuHooks::UpdateLevelSelectionArrows.Call();
}

void CurrencyStorePage::ShowAdToGetSC() {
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
    ResourceManager::AddSC(Constants::SCRewardedAd);
    if (VideoResultPopup* popup = m_videoResultPopup.Get()) popup->InitializeSuccessWithAmount(Constants::SCRewardedAd);
}

void CurrencyStorePage::OnAdFailed() {
    AdManager::RemoveCallbacks();
    if (VideoResultPopup* popup = m_videoResultPopup.Get()) popup->InitializeFailed();
}

}  // namespace game
