/*
 * Builds the primitive shapes as indexed triangle lists and works out a mesh's extent and drawable
 * ranges. Flat faces go through AddQuad, round ones through MakeRevolved with a profile function,
 * and the plane is laid out as a grid. Mesh::Primitive runs the builders on its first call and
 * then hands out the same const meshes. Builders must fill positions, normals and uvs in step,
 * since one index addresses all three.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quill {
namespace {

constexpr float kPi = 3.14159265358979f;

// `right` and `up` are half extents, so a length of 0.5 gives a side of 1. `normal` is stored as
// given and must point along -(right x up), or the winding below faces away from it: right +x and
// up +y go with normal -z.
void AddQuad(Mesh& m, Vec3 center, Vec3 right, Vec3 up, Vec3 normal) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vec3 corners[4] = {center - right - up, center + right - up, center + right + up, center - right + up};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uv[i]);
    }
    // Wound clockwise seen from the normal's side (the world is left-handed: x right, y up, z forward).
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

// Each face gets its own four vertices (24 in all, 36 indices), because a corner shared by three
// faces could not hold three flat normals.
Mesh MakeBox() {
    Mesh m;
    const float h = 0.5f;
    AddQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    AddQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return m;
}

// A surface of revolution about y: `rings` + 1 rows of `segments` + 1 vertices; profile(v) gives (radius, y,
// normal in the xz-radial/y plane) for v in [0, 1] from bottom to top.
template <class Profile>
Mesh MakeRevolved(int segments, int rings, Profile profile) {
    Mesh m;
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        auto [radius, y, nr, ny] = profile(v);
        // The last column repeats the first one's position with u = 1 instead of 0; sharing them
        // would squeeze the whole texture backwards into the final segment.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * kPi;
            const float cx = std::sin(a), cz = std::cos(a);
            m.positions.push_back({cx * radius, y, cz * radius});
            // The tiny y offset is negligible beside a unit normal and keeps a zero one from being
            // divided by its zero length.
            m.normals.push_back(glm::normalize(Vec3(cx * nr, ny, cz * nr) + Vec3(0.0f, 1e-9f, 0.0f)));
            m.uvs.push_back({u, v});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int ring = 0; ring < rings; ++ring)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = ring * row + s, b = a + 1, c = a + row, d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
        }
    return m;
}

struct ProfilePoint {
    float radius, y, nr, ny;
};

Mesh MakeSphere() {
    return MakeRevolved(24, 16, [](float v) {
        const float phi = (v - 0.5f) * kPi;
        return ProfilePoint{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
}

Mesh MakeCapsule() {
    // Two hemispheres of radius 0.5 joined by a cylinder 1 high: total height 2.
    return MakeRevolved(24, 17, [](float v) {
        // v is ring / 17, so rounding recovers the row number despite float error. Rows 0 to 8
        // form the lower hemisphere and 9 to 17 the upper; rows 8 and 9 both have radius 0.5, at y
        // = -0.5 and 0.5, and the band between them is the cylinder.
        const int ring = static_cast<int>(std::lround(v * 17.0f));
        if (ring <= 8) {
            const float phi = (static_cast<float>(ring) / 8.0f - 1.0f) * 0.5f * kPi;
            return ProfilePoint{0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
        }
        const float phi = (static_cast<float>(ring - 9) / 8.0f) * 0.5f * kPi;
        return ProfilePoint{0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
}

Mesh MakeCylinder() {
    Mesh m = MakeRevolved(24, 1, [](float v) { return ProfilePoint{0.5f, v * 2.0f - 1.0f, 1.0f, 0.0f}; });
    // Caps as triangle fans.
    for (float y : {-1.0f, 1.0f}) {
        // Caps need vertices of their own: the wall's rim normals point sideways, these along y.
        // The wall has 50 vertices, so the first centre is index 50 and its 25 rim vertices
        // follow.
        const uint32_t center = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, y, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= 24; ++s) {
            const float a = static_cast<float>(s) / 24.0f * 2.0f * kPi;
            m.positions.push_back({std::sin(a) * 0.5f, y, std::cos(a) * 0.5f});
            m.normals.push_back({0, y, 0});
            m.uvs.push_back({0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
        }
        for (uint32_t s = 0; s < 24; ++s) {
            const uint32_t a = center + 1 + s, b = a + 1;
            if (y > 0)
                for (uint32_t i : {center, a, b}) m.indices.push_back(i);
            else
                for (uint32_t i : {center, b, a}) m.indices.push_back(i);
        }
    }
    return m;
}

Mesh MakePlane() {
    Mesh m;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            m.positions.push_back({static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f});
            m.normals.push_back({0, 1, 0});
            m.uvs.push_back({static_cast<float>(x) / cells, static_cast<float>(z) / cells});
        }
    const uint32_t row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
        }
    return m;
}

Mesh MakeQuad() {
    Mesh m;
    AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

Aabb Mesh::Bounds() const {
    if (positions.empty()) return {};
    // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh that
    // lies away from it.
    Aabb b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

std::vector<SubMesh> Mesh::Parts() const {
    if (!submeshes.empty()) return submeshes;
    // Rounds down to whole triangles: 8 indices give a count of 6.
    return {SubMesh{0, static_cast<uint32_t>(indices.size() / 3 * 3), MeshMaterial{}}};
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // The order must follow PrimitiveType, whose value is the index here; None takes the null slot
    // 0.
    static const std::array<std::shared_ptr<const Mesh>, 7> kMeshes = {
        nullptr,
        std::make_shared<const Mesh>(MakeBox()),
        std::make_shared<const Mesh>(MakeSphere()),
        std::make_shared<const Mesh>(MakeCapsule()),
        std::make_shared<const Mesh>(MakeCylinder()),
        std::make_shared<const Mesh>(MakePlane()),
        std::make_shared<const Mesh>(MakeQuad()),
    };
    const size_t i = static_cast<size_t>(type);
    return i < kMeshes.size() ? kMeshes[i] : nullptr;
}

}  // namespace quill
