/*
 * Turns the designer's radius, height and direction into a world-scaled capsule, replacing
 * unusable values, and registers the fields for content.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace quill {

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    int axis = m_direction;
    if (axis < 0 || axis > 2) {
        ReportOnce("CapsuleCollider direction " + std::to_string(m_direction) + " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    float r = m_radius;
    // Written as a negation so that a NaN radius also takes the fallback.
    if (!(r > 0.0f)) {
        ReportOnce("CapsuleCollider radius " + std::to_string(m_radius) + " is not positive; using 0.5");
        r = 0.5f;
    }
    const Vec3 scale = glm::abs(GetTransform().LossyScale());
    s.axis = axis;
    // The larger of the two cross-axis scales sets the radius.
    s.radius = r * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // Radius 0.5 and height 2 along y at scale (2, 1, 1) give radius 1 and height 2, exactly a
    // sphere.
    s.height = std::max(2.0f * s.radius, m_height * scale[axis]);
    s.center = m_center * GetTransform().LossyScale();
    return s;
}

namespace {
const bool kRegistered = TypeRegistry::Register<CapsuleCollider>("CapsuleCollider", [](auto& t) {
    t.Field("isTrigger", &CapsuleCollider::m_isTrigger);
    t.Field("center", &CapsuleCollider::m_center);
    t.Field("radius", &CapsuleCollider::m_radius);
    t.Field("height", &CapsuleCollider::m_height);
    t.Field("direction", &CapsuleCollider::m_direction);
});
}  // namespace
}  // namespace quill
