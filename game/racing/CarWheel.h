// One wheel of a race car: it knows whether it touches something, rolls its tyre with the car's speed and, at the
// front, eases its steering toward a target yaw. Expects a collider on its object (its own contacts) and the
// steering part in m_rotateParent; the tyre is the first mesh among its children.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class CarWheel : public quill::Component, public quill::ContactReceiver {
public:
    enum class Position : int { Front = 0, Rear = 1 };

    Position m_position = Position::Front;
    bool IsGrounded = false;
    float m_turnTarget = 180.0f;  // steering yaw in degrees; 180 is straight ahead
    float m_turnSpeed = 10.0f;
    quill::Ref<quill::GameObject> m_rotateParent;
    quill::Ref<quill::GameObject> m_tireMesh;

    void SetTargetRotation(float angle) { m_turnTarget = angle; }
    // Turns the tyre by `velocity` degrees about its axle.
    void RotateThroughSpeed(float velocity);

    void OnCollisionEnter(const quill::Collision&) override { IsGrounded = true; }
    void OnCollisionStay(const quill::Collision&) override { IsGrounded = true; }
    void OnCollisionExit(const quill::Collision&) override { IsGrounded = false; }

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
