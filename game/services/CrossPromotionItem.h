// One promoted game as an entry of the page or the interstitial: title, description, picture and one button per
// link. Expects the texts, the picture's image, the button template and its container set (each may be left out).
#pragma once

#include <string>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/CrossPromotionData.h"

namespace game {

class CrossPromotionItem : public quill::Component {
public:
    quill::Ref<quill::Image> m_imagePlaceHolder;
    quill::Ref<quill::Text> m_title;
    quill::Ref<quill::Text> m_description;
    quill::TemplateRef m_buttonPrefab;
    quill::Ref<quill::GameObject> m_buttonContainer;

    void SetTexts(const std::string& title, const std::string& desc);
    void SetImage(const CrossPromotionItemData& item);
    // A link button under the container showing `label` and keeping `url`.
    void CreateButton(const std::string& label, const std::string& url);
    // Names the entry, sets its texts and picture and creates its link buttons.
    void Fill(const CrossPromotionItemData& item);
};

// Shows the item's downloaded picture on `image` (the whole picture, pivot lower left); nothing without one.
void ShowPicture(quill::Image* image, const CrossPromotionItemData& item);

}  // namespace game
