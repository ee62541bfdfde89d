// An on-screen log for testing on a device: while active it appends every logged message to a UI text, keeping
// the last lines only, and a debug button toggles the panel. Expects its panel object and text to be set.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class DebugLogVisual : public quill::Component {
public:
    // Lines kept on the panel; older ones are dropped.
    static constexpr int kMaxLines = 40;

    quill::Ref<quill::GameObject> m_content;  // the panel
    bool m_isActive = false;
    quill::Ref<quill::Text> m_text;

    // Shows or hides the panel.
    void Toggle();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Append(std::string_view message);

    int m_listener = 0;
};

}  // namespace game
