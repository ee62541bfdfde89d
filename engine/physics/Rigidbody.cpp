/*
 * Holds what a rigid body is asked to do between steps and registers it with the physics world.
 * Enabling, disabling and destroying the component enter it in and remove it from the world of its
 * runtime. Velocity writes, forces, torques, sleep and wake requests gather in one pending state,
 * which the world reads and writes around each step, while moves go straight to the object's
 * transform. The remaining code converts constraints to and from JSON and, at static
 * initialisation, registers the enums, fields and operations under the names content uses.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace quill {
namespace {

const std::pair<const char*, unsigned> kConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// ORs the match into `bits` rather than assigning it, so a caller can feed a list of names through
// and collect their union. The match is exact and case-sensitive, and an unknown name leaves
// `bits` as it was.
bool ConstraintByName(const std::string& name, unsigned& bits) {
    for (const auto& [n, b] : kConstraintNames)
        if (name == n) {
            bits |= b;
            return true;
        }
    return false;
}

}  // namespace

bool FieldCodec<RigidbodyConstraints>::Read(const nlohmann::json& v, RigidbodyConstraints& out, ContentReader& r) {
    unsigned bits = 0;
    // The JSON library keeps a number built from a signed C++ integer as signed even when it isn't
    // negative, hence the second test. Negative numbers and fractions fall through to the final
    // error.
    if (v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0)) {
        bits = v.get<unsigned>();
        if (bits & ~static_cast<unsigned>(RigidbodyConstraints::FreezeAll)) return r.Expected(Describe(), v);
    } else if (v.is_string()) {
        if (!ConstraintByName(v.get<std::string>(), bits)) return r.Expected(Describe(), v);
    } else if (v.is_array()) {
        // One bad element rejects the whole list; an empty list is accepted and means no
        // constraints.
        for (const auto& e : v)
            if (!e.is_string() || !ConstraintByName(e.get<std::string>(), bits)) return r.Expected(Describe(), v);
    } else {
        return r.Expected(Describe(), v);
    }
    // Assigned only once everything has parsed, so a failed read leaves the caller's value
    // untouched.
    out.bits = bits;
    return true;
}

nlohmann::json FieldCodec<RigidbodyConstraints>::Write(const RigidbodyConstraints& value) {
    nlohmann::json names = nlohmann::json::array();
    // Writes just the single-bit entries, since b & (b - 1) clears the lowest set bit: 4 & 3 is 0
    // and passes, 6 & 5 is 4 and is skipped. Combined names are thus written as their separate
    // axes, which Read ORs together again.
    for (const auto& [n, b] : kConstraintNames)
        if (b != 0 && (b & (b - 1)) == 0 && value.Has(b)) names.push_back(n);
    return names;
}

Rigidbody::~Rigidbody() {
    // A record still set here means the world still refers to this body, so it must be
    // unregistered before the memory goes.
    if (m_record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetRuntime())) w->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetRuntime())) w->Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetRuntime())) w->Unregister(*this);
}

// Zero, negative, NaN and infinite masses count as 1, so dividing an impulse by the result is
// always defined. The stored mass isn't changed.
float Rigidbody::SafeMass() const { return m_mass > 0.0f && std::isfinite(m_mass) ? m_mass : 1.0f; }

void Rigidbody::SetKinematic(bool kinematic) {
    // Velocities are cleared only on the change from dynamic to kinematic; calling this again on a
    // kinematic body keeps the velocity it reports.
    if (kinematic && !m_isKinematic) {
        m_state.velocity = Vec3(0.0f);
        m_state.angularVelocity = Vec3(0.0f);
    }
    m_isKinematic = kinematic;
    m_state.wake = true;
}

Vec3 Rigidbody::Velocity() const { return m_state.velocity; }
Vec3 Rigidbody::AngularVelocity() const { return m_state.angularVelocity; }

void Rigidbody::SetVelocity(Vec3 v) {
    // One non-finite component discards the whole write, and the body isn't woken.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
    m_state.velocity = v;
    m_state.velocityWritten = true;
    m_state.wake = true;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) return;
    m_state.angularVelocity = w;
    m_state.velocityWritten = true;
    m_state.wake = true;
}

Vec3 Rigidbody::Position() const { return GetTransform().Position(); }
Quat Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::MovePosition(Vec3 position) {
    GetTransform().SetPosition(position);
    m_state.wake = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
    GetTransform().SetRotation(rotation);
    m_state.wake = true;
}

void Rigidbody::Teleport(Vec3 position, Quat rotation) {
    GetTransform().SetPositionAndRotation(position, rotation);
    m_state.wake = true;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    // A NaN or infinity in any component makes the sum non-finite, so one test covers all three.
    if (m_isKinematic || !std::isfinite(f.x + f.y + f.z)) return;
    switch (mode) {
    // Force and Acceleration add up over several calls and leave the velocity alone until the
    // step.
    case ForceMode::Force: m_state.force += f; break;
    case ForceMode::Acceleration: m_state.acceleration += f; break;
    case ForceMode::Impulse:
        // With mass 2, an impulse of (10, 0, 0) adds (5, 0, 0) to the velocity, visible to
        // Velocity() at once.
        m_state.velocity += f / SafeMass();
        m_state.velocityWritten = true;
        break;
    case ForceMode::VelocityChange:
        m_state.velocity += f;
        m_state.velocityWritten = true;
        break;
    }
    m_state.wake = true;
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) { AddForce(GetTransform().Rotation() * force, mode); }

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (m_isKinematic || !std::isfinite(t.x + t.y + t.z)) return;
    switch (mode) {
    case ForceMode::Force: m_state.torque += t; break;
    case ForceMode::Acceleration: m_state.angularAcceleration += t; break;
    case ForceMode::Impulse: {
        PhysicsWorld* w = PhysicsWorld::Of(GetRuntime());
        // Turning an angular impulse into a velocity takes the inertia, which the world has. If
        // there is no world, or it declines, the impulse is kept for the next step.
        if (!w || !w->ApplyAngularImpulseNow(*this, t)) m_state.angularImpulse += t;
        break;
    }
    case ForceMode::VelocityChange:
        m_state.angularVelocity += t;
        m_state.velocityWritten = true;
        break;
    }
    m_state.wake = true;
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) { AddTorque(GetTransform().Rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (m_isKinematic) return;
    AddForce(force, mode);
    // Lever arm cross force: pushing with (0, 10, 0) at a point 1 to the +x side gives a torque of
    // (0, 0, 10).
    AddTorque(glm::cross(worldPoint - GetTransform().Position(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    // Written as a negated comparison so that a NaN radius is refused too.
    if (m_isKinematic || !(radius > 0.0f)) return;
    const Vec3 pos = GetTransform().Position();
    const float distance = glm::length(pos - centre);
    if (distance >= radius) return;
    // Only the direction uses the lowered centre; the falloff keeps the true distance. With the
    // centre at the origin, the body at (3, 0, 0), a modifier of 2 and a radius of 10, the push
    // points along (3, 2, 0) at 0.7 of the force.
    const Vec3 dir = NormalizeOr(pos - (centre - Vec3(0.0f, upwardsModifier, 0.0f)));
    AddForce(dir * (force * (1.0f - distance / radius)), mode);
}

void Rigidbody::Sleep() {
    m_state.sleep = true;
    // Sleep and WakeUp each clear the other's flag, so the later call wins.
    m_state.wake = false;
    m_state.velocity = Vec3(0.0f);
    m_state.angularVelocity = Vec3(0.0f);
    m_state.velocityWritten = true;
}

void Rigidbody::WakeUp() {
    m_state.wake = true;
    m_state.sleep = false;
}

bool Rigidbody::IsSleeping() const {
    // Requests the world hasn't taken up yet come before its own answer, so the result is right
    // immediately after Sleep() or WakeUp(). Without a world the body counts as awake.
    if (m_state.sleep) return true;
    if (m_state.wake) return false;
    PhysicsWorld* w = PhysicsWorld::Of(GetRuntime());
    return w && w->IsSleeping(*this);
}

namespace {
const bool kEnums = RegisterEnum<ForceMode>({{"Force", ForceMode::Force},
                                             {"Impulse", ForceMode::Impulse},
                                             {"Acceleration", ForceMode::Acceleration},
                                             {"VelocityChange", ForceMode::VelocityChange}}) &&
                    RegisterEnum<CollisionDetectionMode>({{"Discrete", CollisionDetectionMode::Discrete},
                                                          {"Continuous", CollisionDetectionMode::Continuous},
                                                          {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                                          {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}}) &&
                    RegisterEnum<RigidbodyInterpolation>({{"None", RigidbodyInterpolation::None},
                                                          {"Interpolate", RigidbodyInterpolation::Interpolate},
                                                          {"Extrapolate", RigidbodyInterpolation::Extrapolate}});

// Fields bind straight to the members, so loading `isKinematic` bypasses SetKinematic and its
// velocity reset, while the operation of that name goes through it.
const bool kRegistered = TypeRegistry::Register<Rigidbody>("Rigidbody", [](auto& t) {
    t.Field("mass", &Rigidbody::m_mass);
    t.Field("drag", &Rigidbody::m_drag);
    t.Field("angularDrag", &Rigidbody::m_angularDrag);
    t.Field("useGravity", &Rigidbody::m_useGravity);
    t.Field("isKinematic", &Rigidbody::m_isKinematic);
    t.Field("constraints", &Rigidbody::m_constraints);
    t.Field("interpolation", &Rigidbody::m_interpolation);
    t.Field("collisionDetection", &Rigidbody::m_collisionDetection);
    t.Field("maxAngularVelocity", &Rigidbody::m_maxAngularVelocity);
    t.Operation("SetKinematic", &Rigidbody::SetKinematic);
    t.Operation("SetUseGravity", &Rigidbody::SetUseGravity);
    t.Operation("SetInterpolate", &Rigidbody::SetInterpolate);
    t.Operation("FreezeAll", &Rigidbody::FreezeAll);
    t.Operation("FreeAll", &Rigidbody::FreeAll);
    t.Operation("Sleep", &Rigidbody::Sleep);
    t.Operation("WakeUp", &Rigidbody::WakeUp);
});
}  // namespace
}  // namespace quill
