#include "game/level/EventPhysicExplosion.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventPhysicExplosion>("EventPhysicExplosion", [](auto& t) {
    t.Field("m_radius", &EventPhysicExplosion::m_radius);
    t.Field("m_force", &EventPhysicExplosion::m_force);
    t.Operation("Activate", &EventPhysicExplosion::Activate);
});
}  // namespace

void EventPhysicExplosion::Activate() {
    const quill::Vec3 centre = GetTransform().Position();
    // A collider on a child of a body doesn't count: only bodies with a collider of their own are pushed.
    for (quill::Collider* collider : quill::Physics::OverlapSphere(centre, m_radius))
        if (auto* body = collider->GetGameObject().GetComponent<quill::Rigidbody>())
            body->AddExplosionForce(m_force, centre, m_radius, 0.0f);
}

}  // namespace game
