/*
 * Each Activate starts a routine that suspends for the delay and then invokes the callback list.
 */
#include "game/level/DelayedCustomEvent.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<DelayedCustomEvent>("DelayedCustomEvent", [](auto& t) {
    t.Field("m_delayBeforeEvent", &DelayedCustomEvent::m_delayBeforeEvent);
    t.Field("m_customEventOnCarry", &DelayedCustomEvent::m_customEventOnCarry);
    t.Operation("Activate", &DelayedCustomEvent::Activate);
});
}  // namespace

void DelayedCustomEvent::Activate() { StartRoutine(DelayedEvents()); }

quill::Routine DelayedCustomEvent::DelayedEvents() {
    // The delay is read as the wait begins, so a later change to the field leaves waits under way
    // as they are.
    co_await quill::Seconds{m_delayBeforeEvent};
    m_customEventOnCarry.Invoke();
}

}  // namespace game
