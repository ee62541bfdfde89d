/*
 * Turns a box's designer size and offset into world-scaled geometry and registers the fields for
 * content.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace quill {

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    Vec3 size = m_size;
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        ReportOnce("BoxCollider size has a negative component; using its absolute value");
        size = glm::abs(size);
    }
    const Vec3 scale = glm::abs(GetTransform().LossyScale());
    s.halfExtents = size * scale * 0.5f;
    // The offset keeps the sign of the scale, so mirroring moves the centre across, while the
    // extents use its magnitude: size 2 at scale -3 gives 3.
    s.center = m_center * GetTransform().LossyScale();
    return s;
}

namespace {
const bool kRegistered = TypeRegistry::Register<BoxCollider>("BoxCollider", [](auto& t) {
    t.Field("isTrigger", &BoxCollider::m_isTrigger);
    t.Field("center", &BoxCollider::m_center);
    t.Field("size", &BoxCollider::m_size);
});
}  // namespace
}  // namespace quill
