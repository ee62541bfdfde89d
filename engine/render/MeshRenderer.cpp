/*
 * Registers the mesh renderer for content, adds a content check of its mesh and textures, and
 * decides which mesh it has and how large that is in the world. GetMesh resolves the mesh and
 * WorldBounds builds on it. Both keep results in members that change inside const methods without
 * a lock, so calls on one renderer from several threads need locking outside.
 */
#include "engine/render/MeshRenderer.h"

#include <filesystem>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshCache.h"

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

// Every named mesh loads, and every texture its materials name is in the content.
const bool kMeshChecked = ContentLibrary::AddComponentCheck<MeshRenderer>(
    [](const MeshRenderer& r, const ContentLibrary::ObjectReport& report) {
        // A primitive wins over meshName in GetMesh, so a name beside one is not checked.
        if (r.primitive != PrimitiveType::None || r.meshName.empty()) return;
        ContentLibrary* content = ContentLibrary::Current();
        if (!content) return;
        std::string error;
        std::shared_ptr<const Mesh> mesh = MeshCache::FindIn(content->Folder(), r.meshName, error);
        if (!mesh) {
            report("MeshRenderer.meshName", error);
            return;
        }
        // Reads submeshes directly rather than Parts(): without any, the default material has no
        // texture to look for.
        for (const SubMesh& part : mesh->submeshes) {
            if (part.material.texture.empty()) continue;
            std::error_code ec;
            const auto png = content->Folder() / "textures" / (part.material.texture + ".png");
            if (!std::filesystem::is_regular_file(png, ec))
                report("MeshRenderer.meshName", "mesh \"" + r.meshName + "\" names the texture \"" +
                                                    part.material.texture + "\", which is not in textures/");
        }
    });
}  // namespace

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() const {
    // An m_mesh comes first, then the primitive, then the name; with none of them the result is
    // null.
    if (m_mesh) return m_mesh;
    if (primitive != PrimitiveType::None) return Mesh::Primitive(primitive);
    if (meshName.empty()) return nullptr;
    // The fallback is kept like a found mesh, so a failed name is looked up again only once
    // meshName changes. Without this, each call for a named mesh would take the cache's lock.
    if (!m_named || m_namedFor != meshName) {
        m_namedFor = meshName;
        m_named = MeshCache::Find(meshName);
        if (!m_named) m_named = MeshCache::Fallback();
    }
    return m_named;
}

}  // namespace quill

namespace quill {

std::optional<Aabb> MeshRenderer::WorldBounds() const {
    std::shared_ptr<const Mesh> mesh = GetMesh();
    if (!mesh || mesh->positions.empty()) return std::nullopt;
    // Measuring visits every vertex, so the local box is kept until GetMesh returns a different
    // pointer; vertices changed inside the same mesh would go unnoticed.
    if (mesh != m_boundsOf) {
        m_boundsOf = mesh;
        m_localBounds = mesh->Bounds();
    }
    return Frustum::Transformed(m_localBounds, GetTransform().LocalToWorldMatrix());
}

}  // namespace quill
