#include "engine/render/MeshRenderer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace quill {
namespace {
const bool kEnum = RegisterEnum<PrimitiveType>({{"None", PrimitiveType::None},
                                                {"Box", PrimitiveType::Box},
                                                {"Sphere", PrimitiveType::Sphere},
                                                {"Capsule", PrimitiveType::Capsule},
                                                {"Cylinder", PrimitiveType::Cylinder},
                                                {"Plane", PrimitiveType::Plane},
                                                {"Quad", PrimitiveType::Quad}});
const bool kRegistered = TypeRegistry::Register<MeshRenderer>("MeshRenderer", [](auto& t) {
    t.Field("material", &MeshRenderer::material);
    t.Field("primitive", &MeshRenderer::primitive);
    t.Field("meshName", &MeshRenderer::meshName);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
});
}  // namespace

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() const {
    if (m_mesh) return m_mesh;
    if (primitive != PrimitiveType::None) return Mesh::Primitive(primitive);
    if (!meshName.empty() && !m_warned) {
        m_warned = true;
        Log::Warning("MeshRenderer on \"" + GetGameObject().Path() + "\": the mesh \"" + meshName +
                     "\" isn't available (named meshes aren't loaded yet); it draws nothing");
    }
    return nullptr;
}

}  // namespace quill
