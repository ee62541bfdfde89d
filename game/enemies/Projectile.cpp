/*
 * Moves a rigid body in two phases split by m_collided: the constant push before the first
 * contact, gravity after it. The body is looked up in OnCreate, ahead of the first frame, because
 * the launch needs it. Both ways of launching end in ShootWithForce, which also starts the
 * countdown to destruction.
 */
#include "game/enemies/Projectile.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<Projectile>("Projectile", [](auto& t) {
    t.Field("m_shootOnStart", &Projectile::m_shootOnStart);
    t.Field("m_shootingForce", &Projectile::m_shootingForce);
    t.Field("m_shootingUpForce", &Projectile::m_shootingUpForce);
    t.Field("m_constantForce", &Projectile::m_constantForce);
    t.Field("m_angularVelocity", &Projectile::m_angularVelocity);
    t.Field("m_destroyAfter", &Projectile::m_destroyAfter);
    t.Field("m_destroyAfterSeconds", &Projectile::m_destroyAfterSeconds);
    t.Field("m_multiplyVelocityOnCollision", &Projectile::m_multiplyVelocityOnCollision);
    t.Field("m_disableDeathObjectOnCollision", &Projectile::m_disableDeathObjectOnCollision);
    t.Field("m_customEvents", &Projectile::m_customEvents);
    t.Operation("ShootDefault", &Projectile::ShootDefault);
    t.Operation("StartCustomEvents", &Projectile::StartCustomEvents);
});
}  // namespace

void Projectile::OnCreate() { m_rb = GetGameObject().GetComponent<quill::Rigidbody>(); }

void Projectile::OnFirstFrame() {
    if (!m_rb.Get()) quill::Log::Error(GetGameObject().Path() + ": Projectile needs a Rigidbody on its object");
    if (m_shootOnStart) ShootDefault();
}

void Projectile::ShootDefault() {
    // The second part is along world up, however the object is tilted: facing (0, 0, 1) with
    // forces 10 and 4 gives the impulse (0, 4, 10).
    ShootWithForce(GetTransform().Forward() * m_shootingForce + quill::Vec3(0.0f, 1.0f, 0.0f) * m_shootingUpForce);
}

void Projectile::ShootWithForce(quill::Vec3 force) {
    if (quill::Rigidbody* rb = m_rb.Get()) {
        rb->AddForce(force, quill::ForceMode::Impulse);
        const float w = m_angularVelocity;
        rb->SetAngularVelocity({quill::Random::Range(-w, w), quill::Random::Range(-w, w), quill::Random::Range(-w, w)});
    }
    // The countdown runs from the launch, not from creation, so an object that is never launched
    // is not removed here.
    if (m_destroyAfter) GetRuntime().Destroy(GetGameObject(), m_destroyAfterSeconds);
}

void Projectile::OnFixedStep() {
    if (m_collided) return;
    if (quill::Rigidbody* rb = m_rb.Get()) rb->AddForce(m_constantForce, quill::ForceMode::Acceleration);
}

void Projectile::OnCollisionEnter(const quill::Collision&) {
    quill::Rigidbody* rb = m_rb.Get();
    // Has to come before m_collided is set, so that only the first contact scales the velocity:
    // with a factor of 0.5 a speed of 8 becomes 4, and later bounces leave it alone.
    if (!m_collided && rb) rb->SetVelocity(rb->Velocity() * m_multiplyVelocityOnCollision);
    m_collided = true;
    // Harmless from its first contact on, whatever it hit.
    if (DeathObject* deadly = m_disableDeathObjectOnCollision.Get()) deadly->Disable();
    if (rb) rb->SetUseGravity(true);
    m_customEvents.Invoke();
}

}  // namespace game
