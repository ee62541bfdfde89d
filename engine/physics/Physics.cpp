/*
 * Forwards static scene queries to the physics world of the current runtime. Each call looks the
 * world up through World() and returns an empty result when there is none. Raycast is built on
 * RaycastAll, while the other queries map directly to a world method.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace quill {
namespace {
// The pointer is fetched anew for each call and not kept, so queries follow a change of the
// current world. Callers must handle null.
PhysicsWorld* World() {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) Log::Error("Physics query without a physics world (no current runtime)");
    return w;
}
}  // namespace

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                           bool includeTriggers) {
    // Taking the front element relies on the list being sorted nearest first; the price is that
    // hits further along the ray are gathered too.
    auto hits = RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                            bool includeTriggers) {
    PhysicsWorld* w = World();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers) : std::vector<RaycastHit>{};
}

std::optional<RaycastHit> Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                              unsigned layerMask, bool includeTriggers) {
    PhysicsWorld* w = World();
    // A missing world looks the same to the caller as a miss; only the log tells them apart.
    return w ? w->SphereCast(origin, radius, direction, maxDistance, layerMask, includeTriggers) : std::nullopt;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, unsigned layerMask, bool includeTriggers) {
    PhysicsWorld* w = World();
    return w ? w->OverlapSphere(centre, radius, layerMask, includeTriggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapCapsule(Vec3 point0, Vec3 point1, float radius, unsigned layerMask,
                                               bool includeTriggers) {
    PhysicsWorld* w = World();
    return w ? w->OverlapCapsule(point0, point1, radius, layerMask, includeTriggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(Vec3 centre, Vec3 halfExtents, Quat rotation, unsigned layerMask,
                                           bool includeTriggers) {
    PhysicsWorld* w = World();
    return w ? w->OverlapBox(centre, halfExtents, rotation, layerMask, includeTriggers) : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
    // Without a world this does nothing beyond the logged error.
    if (PhysicsWorld* w = World()) w->SyncTransforms();
}

}  // namespace quill
