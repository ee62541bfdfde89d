/*
 * Finds the body on the first frame, then gives it a lift and a spin on each new contact with
 * something not tagged Ground. Without a body the error is logged once and collisions do nothing.
 */
#include "game/level/AddAngularForceOnCollision.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<AddAngularForceOnCollision>("AddAngularForceOnCollision", [](auto& t) {
        t.Field("m_rb", &AddAngularForceOnCollision::m_rb);
    });
}  // namespace

void AddAngularForceOnCollision::OnFirstFrame() {
    m_rb = GetGameObject().GetComponent<quill::Rigidbody>();
    if (!m_rb) quill::Log::Error("Couldn't find Rigidbody on " + GetGameObject().Path());
}

void AddAngularForceOnCollision::OnCollisionEnter(const quill::Collision& collision) {
    // A collision that carries no game object counts as not ground and gets the kick too.
    if (collision.gameObject && collision.gameObject->CompareTag("Ground")) return;
    quill::Rigidbody* rb = m_rb.Get();
    if (!rb) return;
    // Force mode divides by mass, unlike the spin below: over a 0.02 s step, 250 N gives a 0.5 kg
    // prop 10 m/s upwards, but a 5 kg one only 1 m/s.
    rb->AddForce(quill::Vec3(0.0f, kLiftForce, 0.0f), quill::ForceMode::Force);
    rb->AddTorque(quill::Vec3(0.0f, 0.0f, kSpinAcceleration), quill::ForceMode::Acceleration);
}

}  // namespace game
