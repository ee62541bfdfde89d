// Triangle meshes for renderers: the primitive shapes generated in code, shared and built once each.
// Sizes follow the usual unit primitives: box 1, sphere diameter 1, capsule and cylinder 2 high and 1 wide,
// plane 10 x 10 in XZ facing up, quad 1 x 1 in XY facing -z (towards a camera looking along +z). Meshes read
// from files (GltfLoader) add vertex colours and submeshes, each index range drawn with its own material.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace quill {

enum class PrimitiveType { None, Box, Sphere, Capsule, Cylinder, Plane, Quad };

// The surface of one submesh, as the file gives it: a base colour that multiplies the vertex colours and the
// texture, and a texture of the content by name (content/textures/<name>.png; empty: none).
struct MeshMaterial {
    Color baseColor = Color::White;
    std::string texture;

    bool operator==(const MeshMaterial&) const = default;
};

// A range of `indices` (a multiple of three, on whole triangles) drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    MeshMaterial material;
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;      // per vertex; empty: all white
    std::vector<uint32_t> indices;  // triangles, three per face
    // Empty: the whole index list is one submesh with the default (white, untextured) material.
    std::vector<SubMesh> submeshes;

    size_t TriangleCount() const { return indices.size() / 3; }
    Aabb Bounds() const;
    // The submeshes to draw: `submeshes`, or the whole list as one.
    std::vector<SubMesh> Parts() const;

    // The shared mesh of a primitive (nullptr for None).
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
};

}  // namespace quill
