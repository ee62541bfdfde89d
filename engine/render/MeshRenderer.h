// Draws a mesh with its material: a primitive generated in code, or a mesh of the content by name.
// Named meshes are not loaded yet: a renderer naming one draws nothing (and says so once).
#pragma once

#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace quill {

class MeshRenderer : public Renderer {
public:
    PrimitiveType primitive = PrimitiveType::None;
    // A content mesh by name, used when `primitive` is None.
    std::string meshName;
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh drawn now (nullptr: nothing).
    std::shared_ptr<const Mesh> GetMesh() const;
    // A mesh set in code replaces the primitive and the named mesh.
    void SetMesh(std::shared_ptr<const Mesh> mesh) { m_mesh = std::move(mesh); }

    bool HasSomethingToDraw() const override { return GetMesh() != nullptr; }

private:
    std::shared_ptr<const Mesh> m_mesh;
    mutable bool m_warned = false;
};

}  // namespace quill
