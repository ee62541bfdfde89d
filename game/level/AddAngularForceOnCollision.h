// A tumble for a prop whenever it hits something other than the ground (a cup bouncing off a wall): a lift and
// a strong spin about the world's forward axis, whatever its mass. Expects a Rigidbody on its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class AddAngularForceOnCollision : public quill::Component, public quill::ContactReceiver {
public:
    static constexpr float kLiftForce = 250.0f;              // N along the world's up axis, for one step
    static constexpr float kSpinAcceleration = 10000.0f;     // rad/s^2 about the world's forward axis

    quill::Ref<quill::Rigidbody> m_rb;  // runtime: found on the first frame

    void OnCollisionEnter(const quill::Collision& collision) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
