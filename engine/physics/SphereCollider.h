// A sphere collider: radius scaled by the largest axis of the object's world scale.
// A radius that is not positive is reported and replaced by 0.5.
#pragma once

#include <string>

#include "engine/physics/Collider.h"

namespace quill {

class SphereCollider : public Collider {
public:
    float m_radius = 0.5f;
    ColliderShape Shape() const override;
};

}  // namespace quill
