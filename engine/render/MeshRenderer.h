// Draws a mesh with its material: a primitive generated in code, or a model of the content by name (MeshCache:
// "Bottle" or "Bottle#Cap"). A model that can't be loaded draws a small fallback cube (the reason logged once).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace quill {

class MeshRenderer : public Renderer {
public:
    PrimitiveType primitive = PrimitiveType::None;
    // A content mesh by name, used when `primitive` is None. The material's colour tints the model's own colours.
    std::string meshName;
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh drawn now (nullptr: nothing).
    std::shared_ptr<const Mesh> GetMesh() const;
    // A mesh set in code replaces the primitive and the named mesh.
    void SetMesh(std::shared_ptr<const Mesh> mesh) { m_mesh = std::move(mesh); }

    bool HasSomethingToDraw() const override { return GetMesh() != nullptr; }
    // The box around the mesh drawn now, in world space (the mesh's own box is measured once per mesh).
    std::optional<Aabb> WorldBounds() const override;

private:
    std::shared_ptr<const Mesh> m_mesh;
    // The named mesh as last looked up, and the name it was looked up by.
    mutable std::shared_ptr<const Mesh> m_named;
    mutable std::string m_namedFor;
    // The mesh whose box `m_localBounds` is (held, so its address can't come back for another mesh).
    mutable std::shared_ptr<const Mesh> m_boundsOf;
    mutable Aabb m_localBounds;
};

}  // namespace quill
