// A view volume as six planes taken from a view-projection matrix (OpenGL clip space, -w..w on every axis), for
// telling which world boxes a camera or the sun's shadow map can see at all.
// Expects a finite matrix; a box that merely touches the volume counts as inside (culling stays conservative).
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace quill {

class Frustum {
public:
    explicit Frustum(const Mat4& viewProj);

    // Whether any part of the world box may be inside the volume.
    bool Overlaps(const Aabb& box) const;

    // The world box around `local` once placed by `model`.
    static Aabb Transformed(const Aabb& local, const Mat4& model);

private:
    std::array<Vec4, 6> m_planes;  // inside where dot(plane, (p, 1)) >= 0
};

}  // namespace quill
