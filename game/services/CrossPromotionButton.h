// One link button of a promoted game: its label and the address it keeps. Pressing it opens nothing (no
// address from the feed is ever opened). Expects its label text set.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class CrossPromotionButton : public quill::Component {
public:
    quill::Ref<quill::Text> m_text;
    std::string m_url;

    void SetTexts(const std::string& text, const std::string& url);
    void OnClick() {}
};

}  // namespace game
