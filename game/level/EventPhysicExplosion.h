// A callback-list target that pushes physics objects away from its position: every collider within the radius
// whose own object has a rigid body gets an explosion force (no upward lift). Expects nothing.
#pragma once

#include "engine/core/Component.h"

namespace game {

class EventPhysicExplosion : public quill::Component {
public:
    float m_radius = 3.0f;
    float m_force = 100.0f;

    void Activate();
};

}  // namespace game
