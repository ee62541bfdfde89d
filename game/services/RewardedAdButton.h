// The level-end page's offer of sugar cubes for a rewarded video: its label shows the reward, a click asks for a
// video at the level-end placement, and a completed video pays the reward once and shows the result popup.
// Expects the level's IngameUIManager for the currency display and the result popup.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class RewardedAdButton : public quill::Component {
public:
    quill::Ref<quill::Text> m_text;

    // Bound to the button's click.
    void ViewAd();
    // The video's outcome. They need no button: a reward reported after the page went away is still paid.
    static void OnSuccess();
    static void OnFailed();

protected:
    void OnFirstFrame() override;
    void OnEnable() override;
};

}  // namespace game
