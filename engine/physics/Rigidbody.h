// A rigid body: mass, drag, gravity and kinematic switches, frozen axes, velocities, forces, sleeping.
// Colliders on its object and children form its shape; the physics world steps it and writes its transform.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace quill {

namespace detail {
struct BodyRecord;
}

// Content form of constraints: "FreezeAll", ["FreezePositionY", "FreezeRotation"], or the number.
template <>
struct FieldCodec<RigidbodyConstraints> {
    static std::string Describe() { return "constraint names (\"FreezePositionX\" ... \"FreezeAll\"), a list of them, or a number"; }
    static bool Read(const nlohmann::json& value, RigidbodyConstraints& out, ContentReader& reader);
    static nlohmann::json Write(const RigidbodyConstraints& value);
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    // The default cap on angular speed (rad/s): high enough for any thrown or knocked prop, low enough to keep
    // a glancing hit from spinning a body absurdly; raise it per body for wheels and spinners.
    static constexpr float kDefaultMaxAngularVelocity = 50.0f;

    // Designer fields (changes are picked up at the next step or query).
    float m_mass = 1.0f;
    float m_drag = 0.0f;          // keeps v / (1 + drag x step) of the velocity per step
    float m_angularDrag = 0.05f;  // the same for the angular velocity
    bool m_useGravity = true;
    bool m_isKinematic = false;
    RigidbodyConstraints m_constraints;
    RigidbodyInterpolation m_interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode m_collisionDetection = CollisionDetectionMode::Discrete;
    float m_maxAngularVelocity = kDefaultMaxAngularVelocity;

    float Mass() const { return m_mass; }
    void SetMass(float mass) { m_mass = mass; }
    float Drag() const { return m_drag; }
    void SetDrag(float drag) { m_drag = drag; }
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag) { m_angularDrag = drag; }
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use) { m_useGravity = use; }
    bool IsKinematic() const { return m_isKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints c) { m_constraints = c; }
    void FreezeAll() { m_constraints = RigidbodyConstraints::FreezeAll; }
    void FreeAll() { m_constraints = RigidbodyConstraints::None; }
    RigidbodyInterpolation Interpolation() const { return m_interpolation; }
    void SetInterpolation(RigidbodyInterpolation i) { m_interpolation = i; }
    void SetInterpolate(bool on) { m_interpolation = on ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None; }
    CollisionDetectionMode CollisionDetection() const { return m_collisionDetection; }
    void SetCollisionDetection(CollisionDetectionMode mode) { m_collisionDetection = mode; }
    float MaxAngularVelocity() const { return m_maxAngularVelocity; }
    void SetMaxAngularVelocity(float v) { m_maxAngularVelocity = v; }

    // Velocities in world space. Writes wake the body; a kinematic body reports the velocity of its last move.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const;  // rad/s
    void SetAngularVelocity(Vec3 w);

    // Moves the body to a pose the world takes as its new pose at once (velocities are kept).
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);
    void Teleport(Vec3 position, Quat rotation);
    Vec3 Position() const;
    Quat Rotation() const;

    // Forces. Continuous modes (Force, Acceleration) act on the next step only; Impulse and VelocityChange change
    // the velocity at once. They act when the body is dynamic at the call (a body made dynamic just before counts).
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre`: along centre -> body position (the centre lowered by `upwardsModifier` for the
    // direction), with magnitude force x (1 - distance / radius), nothing at or beyond the radius, nothing when
    // the body sits exactly on the centre.
    void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    detail::BodyRecord* Record() const { return m_record; }
    void SetRecord(detail::BodyRecord* record) { m_record = record; }

    // State the world reads and writes around each step.
    struct Pending {
        Vec3 velocity{0.0f};
        Vec3 angularVelocity{0.0f};
        Vec3 force{0.0f};             // N, for the next step
        Vec3 acceleration{0.0f};      // m/s^2, for the next step
        Vec3 torque{0.0f};            // N m, for the next step
        Vec3 angularAcceleration{0.0f};
        Vec3 angularImpulse{0.0f};    // applied through the inertia at the next step
        bool velocityWritten = false;
        bool wake = false;
        bool sleep = false;
    };
    Pending& State() { return m_state; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float SafeMass() const;
    Pending m_state;
    detail::BodyRecord* m_record = nullptr;
};

}  // namespace quill
