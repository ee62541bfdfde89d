// Named triangle meshes for mesh colliders: built-in primitives ("Box", "Plane", "Quad", "Sphere", "Cylinder"),
// meshes defined in code, meshes read from the content folder's meshes/<Name>.json, and the content's models.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Hook.h"
#include "engine/core/Math.h"

namespace quill {

// Triangles by index; the outward side of a triangle is (v1 - v0) x (v2 - v0).
struct PhysicsMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
};

class PhysicsMeshes {
public:
    // The mesh of that name, or null (the reason logged once per name). Content meshes are JSON files
    // {"vertices": [[x, y, z], ...], "indices": [i0, i1, i2, ...]} in <content>/meshes/<Name>.json; the name
    // may not contain path separators or "..".
    static const PhysicsMesh* Find(std::string_view name);
    // Defines (or replaces) a mesh in code; meshes already built from the old one keep their geometry.
    static void Define(std::string name, PhysicsMesh mesh);
    // Forgets failed look-ups, so a mesh added to the content since is found (meshes found stay).
    static void Reset();

    // The triangles of a content model by name (meshes/<Name>.glb, "<Name>#<Node>" for one node), asked when no
    // JSON mesh has the name. The renderer answers, so a collider reads the same file as what draws it; unbound
    // or answering nothing, the name is not found. The answer reports its own failures.
    static Hook<std::optional<PhysicsMesh>(std::string_view name)>& ModelSource();
};

}  // namespace quill
