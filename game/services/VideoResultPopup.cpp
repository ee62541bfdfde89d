/*
 * Shows one of two content objects in a popup, depending on how the video went. Both success
 * entries end in InitializeSuccessWithAmount, which also writes the amount. Each form switches
 * both objects, so a popup used again after the other outcome does not show the two together.
 */
#include "game/services/VideoResultPopup.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "game/core/Constants.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<VideoResultPopup>("VideoResultPopup", [](auto& t) {
    // The fields inherited from Popup are registered through the base, so content can set them
    // here too.
    Popup::RegisterFields(t);
    t.Field("m_contentSuccess", &VideoResultPopup::m_contentSuccess);
    t.Field("m_contentFailed", &VideoResultPopup::m_contentFailed);
    t.Field("m_textAmount", &VideoResultPopup::m_textAmount);
    t.Operation("InitializeSuccess", &VideoResultPopup::InitializeSuccess);
    t.Operation("InitializeSuccessWithAmount", &VideoResultPopup::InitializeSuccessWithAmount);
    t.Operation("InitializeFailed", &VideoResultPopup::InitializeFailed);
});

}  // namespace

void VideoResultPopup::InitializeSuccess() { InitializeSuccessWithAmount(Constants::SCRewardedAdLevelEnd); }

void VideoResultPopup::InitializeSuccessWithAmount(int amount) {
    Open();
    quill::SetActive(m_contentSuccess, true);
    quill::SetActive(m_contentFailed, false);
    if (quill::Text* text = m_textAmount.Get()) text->SetText(std::to_string(amount));
}

void VideoResultPopup::InitializeFailed() {
    quill::SetActive(m_contentSuccess, false);
    quill::SetActive(m_contentFailed, true);
}

}  // namespace game
