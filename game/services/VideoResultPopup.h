// The popup that tells the player how a rewarded video went: its success content with the amount earned, or its
// failed content. Expects two child objects for the two contents and a text for the amount.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/menus/Popup.h"

namespace game {

class VideoResultPopup : public Popup {
public:
    quill::Ref<quill::GameObject> m_contentSuccess;
    quill::Ref<quill::GameObject> m_contentFailed;
    quill::Ref<quill::Text> m_textAmount;

    // Opens the popup in its success form with the level-end reward as the amount.
    void InitializeSuccess();
    // Opens the popup in its success form with `amount` as the amount.
    void InitializeSuccessWithAmount(int amount);
    // Switches to the failed form; it does not open the popup.
    void InitializeFailed();
};

}  // namespace game
