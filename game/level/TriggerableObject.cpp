/*
 * Registers the marker that IsListedTriggerable looks up on an entering object, and applies its
 * two physics flags once, on the first frame.
 */
#include "game/level/TriggerableObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<TriggerableObject>("TriggerableObject", [](auto& t) {
    // Left at its default of 0, the object matches each trigger that lists 0.
    t.Field("m_identifierIndex", &TriggerableObject::m_identifierIndex);
    t.Field("m_isTrigger", &TriggerableObject::m_isTrigger);
    t.Field("m_isKinematic", &TriggerableObject::m_isKinematic);
});
}  // namespace

// Collider and body are handled independently, so a missing one is logged and the other still gets
// its flag.
void TriggerableObject::OnFirstFrame() {
    quill::GameObject& self = GetGameObject();
    if (auto* collider = self.GetComponent<quill::Collider>())
        collider->SetTrigger(m_isTrigger);
    else
        quill::Log::Error("TriggerableObject on \"" + self.Path() + "\" has no collider");
    if (auto* body = self.GetComponent<quill::Rigidbody>())
        body->SetKinematic(m_isKinematic);
    else
        quill::Log::Error("TriggerableObject on \"" + self.Path() + "\" has no rigid body");
}

}  // namespace game
