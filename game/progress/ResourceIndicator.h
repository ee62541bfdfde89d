// A UI label that shows the sugar-cube balance in decimal: on its first frame, when it becomes enabled and
// after every change of the balance while it is enabled. Expects a Text (m_text, else one on its own object).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"

namespace game {

class ResourceIndicator : public quill::Component {
public:
    quill::Ref<quill::Text> m_text;

    void UpdateText();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

private:
    quill::Connection m_changed;
};

}  // namespace game
