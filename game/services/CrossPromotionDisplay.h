// The cross-promotion square of the level-end page: offered by the page's ad rules, it shows one promoted game's
// picture when the feed enabled it; a tap only closes it (no address from the feed is ever opened). The key C
// offers it too (a development shortcut). Expects a Button and an Image (its hit area) on its own object, the
// content and the picture's Image set.
#pragma once

#include <string>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

class CrossPromotionDisplay : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_appearClip;
    quill::Ref<quill::Image> m_image;
    quill::Ref<quill::Button> m_button;
    quill::Ref<quill::Image> m_inputImage;
    std::string m_url;
    bool m_opened = false;

    void Open();
    void Close();
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    bool m_listening = false;
    quill::Connection m_openHook;
};

}  // namespace game
