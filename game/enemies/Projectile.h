// A thrown physics object (a ball, a falling pot): it launches itself on its first frame or when told, spins at
// random, is pushed by a constant acceleration until it first hits something, and turns harmless at its first
// contact. Expects a Rigidbody on its object; the deadly volume to switch off and the callbacks are optional.
#pragma once

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/DeathObject.h"

namespace game {

class Projectile : public quill::Component, public quill::ContactReceiver {
public:
    bool m_shootOnStart = true;
    float m_shootingForce = 0.0f;
    float m_shootingUpForce = 0.0f;
    quill::Vec3 m_constantForce{0.0f};  // acceleration each physics step until the first collision
    float m_angularVelocity = 0.0f;     // bound of the random spin, per axis
    bool m_destroyAfter = true;
    float m_destroyAfterSeconds = 10.0f;
    float m_multiplyVelocityOnCollision = 1.0f;
    quill::Ref<DeathObject> m_disableDeathObjectOnCollision;
    quill::CallbackList m_customEvents;  // on every collision

    // Launches along its forward axis with the configured forces.
    void ShootDefault();
    // Launches with `force` as the impulse.
    void ShootWithForce(quill::Vec3 force);
    void StartCustomEvents() { m_customEvents.Invoke(); }

    bool Collided() const { return m_collided; }
    void OnCollisionEnter(const quill::Collision& collision) override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFixedStep() override;

private:
    quill::Ref<quill::Rigidbody> m_rb;
    bool m_collided = false;
};

}  // namespace game
