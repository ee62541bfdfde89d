// A capsule collider along the object's x, y or z axis (direction 0, 1, 2): radius and end-to-end height.
// A radius that is not positive is reported and replaced by 0.5; a height below 2 x radius makes a sphere.
#pragma once

#include <string>

#include "engine/physics/Collider.h"

namespace quill {

class CapsuleCollider : public Collider {
public:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
    ColliderShape Shape() const override;
};

}  // namespace quill
