/*
 * Shows one promoted game in a square whose content, button and hit area start switched off. Open
 * is reached through the hook bound in OnEnable, the key read in OnUpdate or the registered
 * operation; it draws an item from CrossPromotion, fills the picture and switches the three on.
 * OnClick reports the tap and goes through Close, which switches them off again.
 */
#include "game/services/CrossPromotionDisplay.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/core/LevelHooks.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/CrossPromotionItem.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CrossPromotionDisplay>("CrossPromotionDisplay", [](auto& t) {
    t.Field("m_content", &CrossPromotionDisplay::m_content);
    t.Field("m_animator", &CrossPromotionDisplay::m_animator);
    t.Field("m_appearClip", &CrossPromotionDisplay::m_appearClip);
    t.Field("m_image", &CrossPromotionDisplay::m_image);
    t.Operation("Open", &CrossPromotionDisplay::Open);
    t.Operation("Close", &CrossPromotionDisplay::Close);
});
}  // namespace

void CrossPromotionDisplay::OnEnable() {
    // Looked up only while unset, so a reference assigned earlier is kept.
    if (!m_button) m_button = GetGameObject().GetComponent<quill::Button>();
    if (!m_inputImage) m_inputImage = GetGameObject().GetComponent<quill::Image>();
    quill::SetActive(m_content, false);
    if (quill::Button* button = m_button.Get()) {
        button->interactable = false;
        // OnEnable can run many times, but the listener is added once; a second one would report
        // each tap twice.
        if (!m_listening) button->AddListener(*this, [this] { OnClick(); });
        m_listening = true;
    }
    if (quill::Image* hit = m_inputImage.Get()) hit->SetEnabled(false);
    // The hook is held only while the component is enabled; OnDisable disconnects it.
    m_openHook = CrossPromoHooks::OpenSquare.Bind(this, &CrossPromotionDisplay::Open);
}

void CrossPromotionDisplay::OnDisable() { m_openHook.Disconnect(); }

void CrossPromotionDisplay::OnUpdate() {
    if (quill::Input::KeyWentDown("C")) Open();
}

void CrossPromotionDisplay::Open() {
    // An open square ignores further offers, so its item is not redrawn and the shown event is not
    // reported again.
    if (!CrossPromotion::SquareEnabled || m_opened) return;
    const CrossPromotionItemData* item = CrossPromotion::GetRandomPromoItem(true);
    // Nothing has been switched on yet, so without an item the square simply stays closed and
    // unreported.
    if (!item) return;
    if (quill::Button* button = m_button.Get()) button->interactable = true;
    const quill::PlatformKind platform = quill::Application::Platform();
    // The editor shares the iPhone address; every other platform gets the Android one. Here the
    // address is only stored.
    m_url = platform == quill::PlatformKind::IPhone || platform == quill::PlatformKind::Editor ? item->URLDownloadIOS
                                                                                              : item->URLDownloadAndroid;
    quill::Log::Info("Showing Cross Promotion Display for item " + item->ID);
    ShowPicture(m_image.Get(), *item);
    quill::SetActive(m_content, true);
    if (quill::Animation* animator = m_animator.Get(); animator && !m_appearClip.Empty()) {
        // Play finds the clip by name, so it is added first unless a state of that name exists.
        if (!animator->State(m_appearClip.Name())) animator->AddClip(m_appearClip);
        animator->Play(m_appearClip.Name());
    }
    if (quill::Image* hit = m_inputImage.Get()) hit->SetEnabled(true);
    m_opened = true;
    AnalyticsManager::ReportCustomEvent("CrossPromoSquareShown");
}

void CrossPromotionDisplay::OnClick() {
    AnalyticsManager::ReportCustomEvent("CrossPromoSquareClicked");
    Close();
}

void CrossPromotionDisplay::Close() {
    if (quill::Button* button = m_button.Get()) button->interactable = false;
    if (quill::Image* hit = m_inputImage.Get()) hit->SetEnabled(false);
    quill::SetActive(m_content, false);
    // Clearing this lets the next Open draw a new item.
    m_opened = false;
}

}  // namespace game
