// The popup with one promoted game, opened by the menu when the feed enables it: its entry is filled the first
// time it opens, from a random promoted game (it stays empty without one). Expects its entry set.
#pragma once

#include "game/menus/Popup.h"

namespace game {

class CrossPromotionItem;

class CrossPromotionInterstitial : public Popup {
public:
    quill::Ref<CrossPromotionItem> m_crossPromotionItem;
    bool m_initialized = false;

    void Open() override;
    void Initialize();
};

}  // namespace game
