// Small geometry helpers for navigation tests: boxes as world triangles, and a flat walkable floor.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshSurface.h"

namespace quill::test {

struct Triangles {
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    // A solid box between two corners, every face wound outward.
    Triangles& Box(Vec3 lo, Vec3 hi) {
        const Vec3 c = (lo + hi) * 0.5f;
        auto quad = [&](Vec3 a, Vec3 b, Vec3 cc, Vec3 d) {
            Vec3 n = glm::cross(b - a, cc - a);
            Vec3 out = (a + cc) * 0.5f - c;
            if (glm::dot(n, out) < 0.0f) std::swap(b, d);
            int base = static_cast<int>(vertices.size());
            vertices.insert(vertices.end(), {a, b, cc, d});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        };
        Vec3 p[8];
        for (int i = 0; i < 8; ++i) p[i] = Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        quad(p[0], p[1], p[3], p[2]);  // z lo
        quad(p[4], p[5], p[7], p[6]);  // z hi
        quad(p[0], p[1], p[5], p[4]);  // y lo
        quad(p[2], p[3], p[7], p[6]);  // y hi
        quad(p[0], p[2], p[6], p[4]);  // x lo
        quad(p[1], p[3], p[7], p[5]);  // x hi
        return *this;
    }
};

// A "Navigation" object whose surface is built at once from a floor box whose top is y 0, `half` to each side.
inline NavMeshSurface* NavigationFloor(float half) {
    Triangles floor;
    floor.Box(Vec3(-half, -1, -half), Vec3(half, 0, half));
    auto* surface = GameObject::Create("Navigation")->AddComponent<NavMeshSurface>();
    surface->buildOnFirstFrame = false;
    surface->BuildFromTriangles(floor.vertices, floor.indices);
    return surface;
}

}  // namespace quill::test
