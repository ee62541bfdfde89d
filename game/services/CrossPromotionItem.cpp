/*
 * Builds the visible entry for one promoted game from its feed record. Fill drives the work: it
 * writes the texts, hands the picture to ShowPicture and asks CrossPromotion for each link's label
 * and address before CreateButton copies the template. Filling adds buttons without removing
 * earlier ones, so an entry is meant to be filled once.
 */
#include "game/services/CrossPromotionItem.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/services/CrossPromotion.h"
#include "game/services/CrossPromotionButton.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CrossPromotionItem>("CrossPromotionItem", [](auto& t) {
    t.Field("m_imagePlaceHolder", &CrossPromotionItem::m_imagePlaceHolder);
    t.Field("m_title", &CrossPromotionItem::m_title);
    t.Field("m_description", &CrossPromotionItem::m_description);
    t.Field("m_buttonPrefab", &CrossPromotionItem::m_buttonPrefab);
    t.Field("m_buttonContainer", &CrossPromotionItem::m_buttonContainer);
});
}  // namespace

void ShowPicture(quill::Image* image, const CrossPromotionItemData& item) {
    // An item without a picture leaves the image's present sprite as it is.
    if (!image || item.Sprite.empty()) return;
    quill::Sprite sprite;
    sprite.name = item.Sprite;
    // The size comes from the record, so SpriteWidth and SpriteHeight must be set together with
    // Sprite; left at 0 they would give an empty rectangle.
    sprite.rect = quill::Rect::FromMinSize({0.0f, 0.0f}, {static_cast<float>(item.SpriteWidth), static_cast<float>(item.SpriteHeight)});
    image->SetSprite(sprite);
}

void CrossPromotionItem::SetTexts(const std::string& title, const std::string& desc) {
    if (quill::Text* t = m_title.Get()) t->SetText(title);
    if (quill::Text* d = m_description.Get()) d->SetText(desc);
}

void CrossPromotionItem::SetImage(const CrossPromotionItemData& item) { ShowPicture(m_imagePlaceHolder.Get(), item); }

void CrossPromotionItem::CreateButton(const std::string& label, const std::string& url) {
    quill::GameObject* container = m_buttonContainer.Get();
    if (!container || m_buttonPrefab.Empty()) return;
    quill::GameObject* copy = quill::Resources::InstantiateUnder(m_buttonPrefab, container->GetTransform());
    CrossPromotionButton* button = copy ? copy->GetComponent<CrossPromotionButton>() : nullptr;
    // Covers both a copy that was not made and one that lacks the component. Fill then goes on to
    // the next link.
    if (!button) {
        quill::Log::Error("CrossPromotionItem on \"" + GetGameObject().Path() + "\": the button template \"" +
                          m_buttonPrefab.Name() + "\" has no CrossPromotionButton");
        return;
    }
    // The copy gets a local scale of 1, whatever scale the template carries.
    copy->GetTransform().SetLocalScale(quill::Vec3(1.0f));
    button->SetTexts(label, url);
}

void CrossPromotionItem::Fill(const CrossPromotionItemData& item) {
    GetGameObject().SetName(item.Title + "CrossPromo");
    SetTexts(item.Title, item.Description);
    SetImage(item);
    for (const CrossPromotionLink& link : item.Buttons) {
        const auto [label, url] = CrossPromotion::GetLinkData(link, item);
        CreateButton(label, url);
    }
}

}  // namespace game
