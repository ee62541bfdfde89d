/*
 * Chooses between offline and online content at each opening, and builds the list of entries at
 * the first online one. Open reports the event, runs the base opening and then calls Initialize,
 * which reads the feed held by CrossPromotion. The offline branch leaves before m_initialized is
 * set, so a page opened before the feed is in still gets its list at a later opening.
 */
#include "game/services/CrossPromotionPage.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/CrossPromotionItem.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CrossPromotionPage>("CrossPromotionPage", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("m_itemPrefab", &CrossPromotionPage::m_itemPrefab);
    t.Field("m_itemParent", &CrossPromotionPage::m_itemParent);
    t.Field("m_onlineContent", &CrossPromotionPage::m_onlineContent);
    t.Field("m_offlineContent", &CrossPromotionPage::m_offlineContent);
});
}  // namespace

void CrossPromotionPage::Open() {
    AnalyticsManager::ReportCustomEvent("CrossPromoPageOpened");
    Popup::Open();
    Initialize();
}

void CrossPromotionPage::Initialize() {
    quill::SetActive(m_onlineContent, false);
    quill::SetActive(m_offlineContent, false);
    // The optional is tested as well as the flag because the loop below dereferences it.
    if (!CrossPromotion::IsInitialized() || !CrossPromotion::Data) {
        quill::SetActive(m_offlineContent, true);
        return;
    }
    quill::SetActive(m_onlineContent, true);
    // Running the loop a second time would list each game twice.
    if (m_initialized) return;
    m_initialized = true;
    quill::GameObject* parent = m_itemParent.Get();
    if (!parent || m_itemPrefab.Empty()) return;
    const CrossPromotion* self = CrossPromotion::Instance.Get();
    for (const CrossPromotionItemData& item : CrossPromotion::Data->ItemData) {
        // Without a CrossPromotion instance this game's own id is not known, so only the platform
        // test filters.
        if ((self && item.ID == self->ID) || !CrossPromotion::ShownOnPlatform(item)) continue;
        quill::GameObject* copy = quill::Resources::InstantiateUnder(m_itemPrefab, parent->GetTransform());
        CrossPromotionItem* entry = copy ? copy->GetComponent<CrossPromotionItem>() : nullptr;
        if (!entry) {
            quill::Log::Error("CrossPromotionPage: the entry template \"" + m_itemPrefab.Name() + "\" has no CrossPromotionItem");
            // Ends the whole list, since each further copy would come from the same template.
            return;
        }
        copy->GetTransform().SetLocalScale(quill::Vec3(1.0f));
        entry->Fill(item);
    }
}

}  // namespace game
