/*
 * Runs the base popup's opening first, then draws one item from CrossPromotion and hands it to the
 * entry.
 */
#include "game/services/CrossPromotionInterstitial.h"

#include "engine/content/TypeRegistry.h"
#include "game/services/CrossPromotion.h"
#include "game/services/CrossPromotionItem.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CrossPromotionInterstitial>("CrossPromotionInterstitial", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("m_crossPromotionItem", &CrossPromotionInterstitial::m_crossPromotionItem);
});
}  // namespace

void CrossPromotionInterstitial::Open() {
    Popup::Open();
    Initialize();
}

void CrossPromotionInterstitial::Initialize() {
    if (m_initialized) return;
    // Set before the draw, so an opening that finds no item is not tried again later.
    m_initialized = true;
    // With false the draw is not limited to "game" items.
    const CrossPromotionItemData* item = CrossPromotion::GetRandomPromoItem(false);
    if (CrossPromotionItem* entry = m_crossPromotionItem.Get(); entry && item) entry->Fill(*item);
}

}  // namespace game
