/*
 * Resolves the named mesh into scaled collision geometry, or an empty shape when there is none to
 * use, and registers the fields for content.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsMeshes.h"

namespace quill {

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    if (m_mesh.empty()) {
        ReportOnce("MeshCollider has no mesh; it takes no part in collisions");
        // The kind is still None here, which yields no triangles.
        return s;
    }
    const PhysicsMesh* mesh = PhysicsMeshes::Find(m_mesh);
    if (!mesh || mesh->indices.empty()) {
        ReportOnce("MeshCollider mesh \"" + m_mesh + "\" does not exist or is empty; it takes no part in collisions");
        return s;
    }
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = mesh;
    // Unlike the box and capsule, the scale keeps its sign, so a mirrored object mirrors its mesh.
    s.meshScale = GetTransform().LossyScale();
    s.convex = m_convex;
    s.center = m_center * GetTransform().LossyScale();
    return s;
}

namespace {
const bool kRegistered = TypeRegistry::Register<MeshCollider>("MeshCollider", [](auto& t) {
    t.Field("isTrigger", &MeshCollider::m_isTrigger);
    t.Field("center", &MeshCollider::m_center);
    t.Field("mesh", &MeshCollider::m_mesh);
    t.Field("convex", &MeshCollider::m_convex);
});
}  // namespace
}  // namespace quill
