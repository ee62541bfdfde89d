// The map's star counter: the stars earned over the story levels and the most there are (three per level).
// Expects the two texts.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class StarsIndicator : public quill::Component {
public:
    quill::Ref<quill::Text> m_currentStarsText;
    quill::Ref<quill::Text> m_maxStarsText;

    // Writes both numbers.
    void ShowMaxStars();

protected:
    void OnFirstFrame() override { ShowMaxStars(); }
};

}  // namespace game
