// Scene queries on the current runtime's physics world: ray casts, sphere casts and overlaps, each with a layer
// mask and an include-triggers switch. Every query first brings the world up to date with moved transforms.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace quill {

class Collider;

// Orders: casts by distance along the cast, ties by collider creation order; overlaps by collider creation
// order. A ray or sweep starting inside a collider does not report that collider. A direction of length zero
// or a non-positive length finds nothing. Layer masks are bit sets of layer
// numbers (Layers::Mask("Ground") | ...). Triggers are included unless `includeTriggers` is false.
class Physics {
public:
    static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = 1.0e6f,
                                             unsigned layerMask = kAllLayers, bool includeTriggers = true);
    // Every collider on the ray (its nearest hit), nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1.0e6f,
                                              unsigned layerMask = kAllLayers, bool includeTriggers = true);
    // The nearest collider a moving sphere touches. Colliders the sphere already overlaps at `origin` are ignored.
    static std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = 1.0e6f,
                                                unsigned layerMask = kAllLayers, bool includeTriggers = true);
    static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, unsigned layerMask = kAllLayers,
                                                bool includeTriggers = true);
    // A capsule between two end-sphere centres.
    static std::vector<Collider*> OverlapCapsule(Vec3 point0, Vec3 point1, float radius, unsigned layerMask = kAllLayers,
                                                 bool includeTriggers = true);
    static std::vector<Collider*> OverlapBox(Vec3 centre, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0),
                                             unsigned layerMask = kAllLayers, bool includeTriggers = true);
    // Pushes transform changes to the world now (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace quill
