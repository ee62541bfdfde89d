#include "game/services/VideoResultPopup.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "game/core/Constants.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<VideoResultPopup>("VideoResultPopup", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("m_contentSuccess", &VideoResultPopup::m_contentSuccess);
    t.Field("m_contentFailed", &VideoResultPopup::m_contentFailed);
    t.Field("m_textAmount", &VideoResultPopup::m_textAmount);
    t.Operation("InitializeSuccess", &VideoResultPopup::InitializeSuccess);
    t.Operation("InitializeSuccessWithAmount", &VideoResultPopup::InitializeSuccessWithAmount);
    t.Operation("InitializeFailed", &VideoResultPopup::InitializeFailed);
});

void SetShown(const quill::Ref<quill::GameObject>& object, bool shown) {
    if (quill::GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void VideoResultPopup::InitializeSuccess() { InitializeSuccessWithAmount(Constants::SCRewardedAdLevelEnd); }

void VideoResultPopup::InitializeSuccessWithAmount(int amount) {
    Open();
    SetShown(m_contentSuccess, true);
    SetShown(m_contentFailed, false);
    if (quill::Text* text = m_textAmount.Get()) text->SetText(std::to_string(amount));
}

void VideoResultPopup::InitializeFailed() {
    SetShown(m_contentSuccess, false);
    SetShown(m_contentFailed, true);
}

}  // namespace game
