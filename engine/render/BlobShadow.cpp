/*
 * Places a round shadow by casting a ray straight down from a body and fading the disc with the
 * height above what it hits.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<BlobShadow>("BlobShadow", [](auto& t) {
    t.Field("radius", &BlobShadow::radius);
    t.Field("opacity", &BlobShadow::opacity);
    t.Field("maxDistance", &BlobShadow::maxDistance);
    t.Field("follow", &BlobShadow::follow);
});

// The ray starts this far above the body's origin (a body's origin sits at its feet, on the ground).
constexpr float kRayLift = 0.25f;
}  // namespace

std::optional<BlobShadow::Placement> BlobShadow::Project() const {
    const GameObject* body = follow.Get();
    if (!body) body = &GetGameObject();
    // The lift keeps the ray from starting on the ground itself; it is added to the ray's length
    // and taken off the hit distance again.
    const Vec3 origin = body->GetTransform().Position() + Vec3(0.0f, kRayLift, 0.0f);
    const float reach = std::max(0.0f, maxDistance);
    const Rigidbody* own = body->GetComponentInParent<Rigidbody>(true);
    for (const RaycastHit& hit : Physics::RaycastAll(origin, Vec3(0, -1, 0), reach + kRayLift, kAllLayers, false)) {
        // The first hit that isn't the body's own decides the result. A body without a rigidbody
        // skips nothing.
        if (own && hit.rigidbody == own) continue;
        const float below = std::max(0.0f, hit.distance - kRayLift);
        // With maxDistance 4, a hit at 1.25 lies 1 below the body and gives a fade of 0.75.
        const float fade = reach > 0.0f ? 1.0f - below / reach : 0.0f;
        Placement p;
        p.point = hit.point;
        // Normalizing a zero-length normal would give NaN, so up stands in.
        p.normal = glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : Vec3(0, 1, 0);
        p.alpha = Clamp01(opacity) * Clamp01(fade) * SharedMaterial().color.a;
        if (p.alpha <= 0.0f) return std::nullopt;
        return p;
    }
    return std::nullopt;
}

}  // namespace quill
