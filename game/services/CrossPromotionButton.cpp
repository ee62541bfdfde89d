/*
 * Registers the link button under its type name and fills it: the label is written only if its
 * text is set, while the address is kept either way.
 */
#include "game/services/CrossPromotionButton.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CrossPromotionButton>("CrossPromotionButton", [](auto& t) {
    t.Field("m_text", &CrossPromotionButton::m_text);
    t.Operation("OnClick", &CrossPromotionButton::OnClick);
});
}  // namespace

void CrossPromotionButton::SetTexts(const std::string& text, const std::string& url) {
    if (quill::Text* label = m_text.Get()) label->SetText(text);
    m_url = url;
}

}  // namespace game
