// Triangle meshes for renderers: the primitive shapes generated in code, shared and built once each.
// Sizes follow the usual unit primitives: box 1, sphere diameter 1, capsule and cylinder 2 high and 1 wide,
// plane 10 x 10 in XZ facing up, quad 1 x 1 in XY facing -z (towards a camera looking along +z).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace quill {

enum class PrimitiveType { None, Box, Sphere, Capsule, Cylinder, Plane, Quad };

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;  // triangles, three per face

    size_t TriangleCount() const { return indices.size() / 3; }
    Aabb Bounds() const;

    // The shared mesh of a primitive (nullptr for None).
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
};

}  // namespace quill
