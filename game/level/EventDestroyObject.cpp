/*
 * Goes through the list on Activate and asks the runtime to destroy what is still there.
 */
#include "game/level/EventDestroyObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventDestroyObject>("EventDestroyObject", [](auto& t) {
    t.Field("m_objects", &EventDestroyObject::m_objects);
    t.Field("m_delay", &EventDestroyObject::m_delay);
    t.Operation("Activate", &EventDestroyObject::Activate);
});
}  // namespace

void EventDestroyObject::Activate() {
    // References are resolved now, not when the delay ends; the wait itself is left to Destroy.
    for (const auto& o : m_objects)
        if (quill::GameObject* object = o.Get()) GetRuntime().Destroy(*object, m_delay);
}

}  // namespace game
