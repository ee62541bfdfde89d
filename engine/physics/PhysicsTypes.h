// Plain types shared by the physics module's components and queries: force modes, body flags, contact and
// query records. No Bullet types appear here; the game only ever sees these.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace quill {

class Collider;
class Rigidbody;
class GameObject;

// How AddForce / AddTorque values are read: a continuous force (N) or torque for one step, an impulse (N s),
// a mass-independent acceleration for one step, or a mass-independent velocity change.
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Continuous collision detection: Discrete lets fast bodies tunnel; the continuous modes sweep the body.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Render-side smoothing of a body's pose between physics steps (no effect on the simulation).
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Frozen axes of a body, combinable flags. Content writes a name, a list of names, or the number.
struct RigidbodyConstraints {
    enum Flag : unsigned {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
    unsigned bits = None;

    RigidbodyConstraints() = default;
    RigidbodyConstraints(unsigned b) : bits(b) {}
    bool Has(unsigned flag) const { return (bits & flag) == flag; }
    bool operator==(const RigidbodyConstraints&) const = default;
};

// One point of a collision. `normal` points from the other collider toward the receiver, so pushing the
// other along -normal moves it away.
struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float separation = 0.0f;  // negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback receives, seen from the receiver.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;   // the other collider's body, or null for a static collider
    Collider* thisCollider = nullptr;
    // The receiver's linear velocity minus the other's, both taken before the step that produced the contact.
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // at least one; the deepest first
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

// Every layer.
inline constexpr unsigned kAllLayers = 0xFFFFFFFFu;

}  // namespace quill
