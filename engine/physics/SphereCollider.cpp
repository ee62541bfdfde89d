/*
 * Turns a collider's radius and center into a world-scaled sphere shape, and registers the type
 * with its loadable fields.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace quill {

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    float r = m_radius;
    // Negated so that a NaN radius takes the fallback too.
    if (!(r > 0.0f)) {
        ReportOnce("SphereCollider radius " + std::to_string(m_radius) + " is not positive; using 0.5");
        r = 0.5f;
    }
    const Vec3 scale = glm::abs(GetTransform().LossyScale());
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; the center keeps the signs.
    s.radius = r * std::max({scale.x, scale.y, scale.z});
    s.center = m_center * GetTransform().LossyScale();
    return s;
}

namespace {
const bool kRegistered = TypeRegistry::Register<SphereCollider>("SphereCollider", [](auto& t) {
    t.Field("isTrigger", &SphereCollider::m_isTrigger);
    t.Field("center", &SphereCollider::m_center);
    t.Field("radius", &SphereCollider::m_radius);
});
}  // namespace
}  // namespace quill
