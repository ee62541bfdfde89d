// The popup listing all promoted games: its offline content without a feed, else one entry per other game
// shown on the platform, created the first time only. Expects the two contents, the entry template and its
// parent set.
#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/GameObject.h"
#include "game/menus/Popup.h"

namespace game {

class CrossPromotionPage : public Popup {
public:
    quill::TemplateRef m_itemPrefab;
    quill::Ref<quill::GameObject> m_itemParent;
    quill::Ref<quill::GameObject> m_onlineContent;
    quill::Ref<quill::GameObject> m_offlineContent;
    bool m_initialized = false;

    void Open() override;
    void Initialize();
};

}  // namespace game
