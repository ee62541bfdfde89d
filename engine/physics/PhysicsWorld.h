// The per-runtime physics world (a runtime service): keeps Bullet in step with the colliders and bodies of the
// scene, steps it once per fixed step, writes bodies back, derives contact events and runs the queries.
//
// How the world behaves (the game relies on these):
// - Steps: one Bullet step of the fixed step per PhysicsStep stage (none at time scale 0). Before it, kinematic
//   bodies and static/trigger colliders take their transforms' poses (a kinematic move pushes what it meets),
//   a dynamic body whose transform was written is teleported there; after it, dynamic bodies write their poses.
// - Drag: Bullet's damping is off; each step a body keeps v / (1 + drag x step) and w / (1 + angularDrag x step).
// - Angular speed: capped per body (Rigidbody::kDefaultMaxAngularVelocity, 50 rad/s); a body turning more than
//   an eighth of a turn in a step is turned by exactly w x step (Bullet alone would clip it).
// - Sleep: after PhysicsSettings::sleepTime below both thresholds; forces, velocity writes and teleports wake a
//   body. Bodies frozen on every axis never sleep. A pair whose both sides sleep holds (no exit) but sends no
//   stay callbacks until one side wakes.
// - Pairs: a trigger pair needs a body (kinematic counts) on one side; a collision pair needs a dynamic body
//   (frozen counts) on one side; two colliders of one body never pair. A collider disabled, deactivated or
//   destroyed drops its pairs silently (no exit); enabled, activated, created or teleported inside another it
//   gets an enter on the next step.
// - Callback order per step: exits/ends, then enters/starts, then stays, each by the pair's creation order;
//   within a pair the older collider's side first; per side the collider's object, then its body's object.
// - Layers: contacts use the collision matrix with the layer of a static/trigger collider's object, or of the
//   body's object for a body's colliders; queries test each collider's own object layer against the mask.
// - Shapes: colliders of a body form one compound (centre of mass at the body's origin, inertia from the
//   compound's bounds); a mesh collider on a body is always its convex hull; only static meshes are concave.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace quill {

class Runtime;
class Collider;
class Rigidbody;

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // A body sleeps after `sleepTime` seconds with both speeds below these (m/s and rad/s). Low on purpose: a
    // coasting wheel or a slowly sliding prop keeps moving until it has really stopped.
    float sleepLinearVelocity = 0.05f;
    float sleepAngularVelocity = 0.05f;
    float sleepTime = 2.0f;
    // Contact points further apart than this (m) are not contacts.
    float contactDistance = 0.01f;
    float friction = 0.6f;
    float restitution = 0.0f;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of a runtime (null only for runtimes made without the physics module), and of the current one.
    static PhysicsWorld* Of(Runtime& runtime);
    static PhysicsWorld* Current();

    const PhysicsSettings& Settings() const { return m_settings; }
    void SetSettings(const PhysicsSettings& settings) { m_settings = settings; }
    void SetGravity(Vec3 g) { m_settings.gravity = g; }

    // Layer collision matrix (symmetric; every pair collides until disabled). Applies to contacts, not queries.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    // Reads content/physics.json: {"gravity": [x, y, z], "sleepLinearVelocity": .., "sleepAngularVelocity": ..,
    // "sleepTime": .., "ignoreLayerCollisions": [["LayerA", "LayerB"], ...]}. Problems are logged by name; a
    // missing file is fine (defaults). Returns false when the file exists but has errors.
    bool LoadSettings(const std::filesystem::path& file);

    // One fixed step of `dt` seconds: sync, simulate, write back, contact callbacks. The frame loop calls it.
    void Step(float dt);
    // Brings Bullet up to date with the scene (transform writes, flags, shapes); queries call it first.
    void SyncTransforms();
    uint64_t StepCount() const { return m_stepCount; }
    // Steps only the Bullet world (no sync, write-back or contacts): the benchmark's baseline.
    void StepSimulationOnly(float dt);

    // Queries (see Physics.h for the conventions).
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask, bool includeTriggers);
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, unsigned layerMask,
                                         bool includeTriggers);
    std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, unsigned layerMask, bool includeTriggers);
    std::vector<Collider*> OverlapCapsule(Vec3 point0, Vec3 point1, float radius, unsigned layerMask, bool includeTriggers);
    std::vector<Collider*> OverlapBox(Vec3 centre, Vec3 halfExtents, Quat rotation, unsigned layerMask, bool includeTriggers);

    // Called by the components.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    bool ApplyAngularImpulseNow(Rigidbody& b, Vec3 angularImpulse);
    bool IsSleeping(const Rigidbody& b) const;

    struct Impl;

private:
    PhysicsSettings m_settings;
    uint64_t m_stepCount = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace quill
