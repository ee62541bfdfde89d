#include "engine/render/Frustum.h"

#include <cmath>

namespace quill {

Frustum::Frustum(const Mat4& m) {
    // A clip-space point is inside when -w <= x, y, z <= w; each bound is a plane in world space made of the
    // matrix's rows (glm keeps columns, so row i is m[.][i]).
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        m_planes[static_cast<size_t>(axis * 2)] = w + row(axis);
        m_planes[static_cast<size_t>(axis * 2 + 1)] = w - row(axis);
    }
}

bool Frustum::Overlaps(const Aabb& box) const {
    const Vec3 center = box.Center(), half = box.Size() * 0.5f;
    for (const Vec4& p : m_planes) {
        const Vec3 n(p);
        // The box's farthest reach towards the plane's inside.
        const float reach = half.x * std::fabs(n.x) + half.y * std::fabs(n.y) + half.z * std::fabs(n.z);
        if (glm::dot(n, center) + p.w + reach < 0.0f) return false;
    }
    return true;
}

Aabb Frustum::Transformed(const Aabb& local, const Mat4& model) {
    const Vec3 center = Vec3(model * Vec4(local.Center(), 1.0f));
    const Vec3 half = local.Size() * 0.5f;
    Vec3 extent(0.0f);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) extent[r] += std::fabs(model[c][r]) * half[c];
    return {center - extent, center + extent};
}

}  // namespace quill
