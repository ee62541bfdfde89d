// A one-shot kick for a prop each time it is enabled (a lid flying off, crumbs scattering): an impulse along a
// direction in the object's own axes, or in a random direction. Expects the body to push in m_rigidBody.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class AddForceOnEnable : public quill::Component {
public:
    quill::Ref<quill::Rigidbody> m_rigidBody;
    bool m_AddRandomForce = false;
    float m_forceStrength = 0.0f;
    quill::Vec3 m_forceDirection{0.0f};  // in the object's local axes

protected:
    void OnEnable() override;
};

}  // namespace game
