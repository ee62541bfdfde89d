// The orientation looking along a direction (world up), for the camera's aiming components. A zero direction
// has no orientation: the caller's current one is kept instead.
#pragma once

#include "engine/core/Math.h"

namespace game {

inline quill::Quat LookAlong(quill::Vec3 direction, quill::Quat current) {
    if (glm::dot(direction, direction) <= 1e-12f) return current;
    return quill::LookRotation(direction);
}

}  // namespace game
