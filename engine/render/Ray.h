// A half-line in world space: an origin and a unit direction. Cameras make them from screen points; physics
// queries take their origin and direction.
#pragma once

#include "engine/core/Math.h"

namespace quill {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace quill
