// A box collider: size in the object's frame, scaled by the object's world scale.
// A negative size is reported and taken as its absolute value.
#pragma once

#include <string>

#include "engine/physics/Collider.h"

namespace quill {

class BoxCollider : public Collider {
public:
    Vec3 m_size{1.0f};
    ColliderShape Shape() const override;
};

}  // namespace quill
