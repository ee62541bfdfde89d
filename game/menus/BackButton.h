// Makes the device's back key act as a tap on the Button of its own object, unless that button is disabled or
// covered by an active overlap rectangle. Every active BackButton reacts to the same key press.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

class BackButton : public quill::Component {
public:
    quill::Ref<quill::RectTransform> overlapRect;  // optional: while it is shown over this button, the key is ignored
    bool hasButton = false;                        // not consulted

    void PressedBackButton();

protected:
    void OnUpdate() override;
};

}  // namespace game
