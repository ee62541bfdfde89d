// A callback-list target that invokes its own callback list a set time after each Activate; every call starts
// its own independent wait. Expects nothing.
#pragma once

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class DelayedCustomEvent : public quill::Component {
public:
    float m_delayBeforeEvent = 0.0f;
    quill::CallbackList m_customEventOnCarry;

    void Activate();

private:
    quill::Routine DelayedEvents();
};

}  // namespace game
