// The menu's sugar-cube counter: its show and hide clips, and the store button beside it. The number itself is
// a ResourceIndicator. Expects the animator with both clips.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"

namespace game {

class MainMenuCurrencyHUD : public quill::Component {
public:
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_appearClip;
    quill::ClipRef m_disappearclip;

    void Show();
    void Hide();
    // The counter's store button: opens the currency store page over the map and hides the title page's
    // bottom buttons (the counter stays).
    void OpenStore();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
