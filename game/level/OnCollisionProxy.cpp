/*
 * Passes trigger and collision enters on to subscribers as events, filtered by the other object.
 * Both callbacks check for subscribers first, which spares the filter when nobody listens, and
 * then share ShouldTrigger.
 */
#include "game/level/OnCollisionProxy.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/level/TriggerFilter.h"

namespace game {
namespace {
// One initialiser does both registrations so that the enum's names are known before the type with
// a field of that enum is described.
const bool kRegistered = [] {
    using Type = OnCollisionProxy::TriggerType;
    quill::RegisterEnum<Type>({{"Any", Type::Any}, {"Player", Type::Player}, {"IdentifierIndex", Type::IdentifierIndex}});
    return quill::TypeRegistry::Register<OnCollisionProxy>("OnCollisionProxy", [](auto& t) {
        t.Field("m_triggerType", &OnCollisionProxy::m_triggerType);
        t.Field("m_identifierIndex", &OnCollisionProxy::m_identifierIndex);
    });
}();
}  // namespace

bool OnCollisionProxy::ShouldTrigger(const quill::GameObject* object) const {
    // Needed for collisions, whose object arrives as a pointer; a null one is refused even under
    // Any.
    if (!object) return false;
    switch (m_triggerType) {
        case TriggerType::Any: return true;
        case TriggerType::Player: return object->CompareTag("Player");
        // The shared filter takes a list, so the single index is wrapped as a list of one.
        case TriggerType::IdentifierIndex: return IsListedTriggerable({m_identifierIndex}, *object);
    }
    return false;
}

void OnCollisionProxy::OnTriggerEnter(quill::Collider& other) {
    if (OnTrigger.HasSubscribers() && ShouldTrigger(&other.GetGameObject())) OnTrigger.Raise(other);
}

void OnCollisionProxy::OnCollisionEnter(const quill::Collision& collision) {
    if (OnCollision.HasSubscribers() && ShouldTrigger(collision.gameObject)) OnCollision.Raise(collision);
}

}  // namespace game
