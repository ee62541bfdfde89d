// Vector, quaternion and scalar helpers in the world's convention: x right, y up, z forward; Euler angles in degrees.
// Expects unit quaternions where rotations are meant (inputs are normalised where it matters); never returns NaN.
#pragma once

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace quill {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // constructed as Quat(w, x, y, z)
using Mat4 = glm::mat4;

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    bool operator==(const Color&) const = default;

    static const Color White;
    static const Color Black;
    static const Color Clear;  // transparent black
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Gray;
};

inline constexpr Color Color::White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::Clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::Blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::Yellow{1.0f, 0.92f, 0.016f, 1.0f};
inline constexpr Color Color::Gray{0.5f, 0.5f, 0.5f, 1.0f};

// --- rotations --------------------------------------------------------------
// Euler angles are (x = pitch about x, y = yaw about y, z = roll about z) in degrees, composed as
// yaw * pitch * roll: roll is applied first, then pitch, then yaw. A positive yaw turns forward towards right.
Quat FromEuler(Vec3 degrees);
// Each component in [0, 360); pitch is read in [0, 90] or [270, 360). At pitch +-90 the roll is folded into the
// yaw and reads 0.
Vec3 ToEuler(Quat q);
// Zero axis gives identity.
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation taking forward (0,0,1) to `forward` with its up as close to `up` as possible. Zero forward gives
// identity; forward parallel to up (or zero up) gives the shortest-arc rotation from (0,0,1) to `forward`.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));

Vec3 Forward(Quat q);  // q * (0,0,1)
Vec3 Right(Quat q);    // q * (1,0,0)
Vec3 Up(Quat q);       // q * (0,1,0)

// Blends along the shorter arc with t clamped to [0, 1]; the result is unit length.
Quat Nlerp(Quat a, Quat b, float t);
Quat Slerp(Quat a, Quat b, float t);
// Angle of the rotation taking a to b, in degrees [0, 180].
float Angle(Quat a, Quat b);
// Steps from `from` towards `to` by at most maxDegrees (negative counts as 0); never passes `to`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Rotates a point about a world pivot and axis.
Vec3 RotateAround(Vec3 point, Vec3 pivot, Vec3 axis, float degrees);
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

// --- scalars and vectors ----------------------------------------------------
float Clamp(float v, float lo, float hi);  // lo wins if lo > hi
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped
Color Lerp(Color a, Color b, float t);  // t clamped, per channel
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Hermite ease between from and to: from + (to - from) * (3t^2 - 2t^3), t clamped.
float SmoothStep(float from, float to, float t);
// t wrapped into [0, length); 0 when length <= 0.
float Repeat(float t, float length);
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Moves current towards target by at most maxDelta without passing it (a negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float Atan2Deg(float y, float x);  // degrees in (-180, 180]
float Distance(Vec3 a, Vec3 b);
// The unit vector along v, or `ifZero` when v has (next to) no length: normalising nothing never gives NaN.
Vec3 NormalizeOr(Vec3 v, Vec3 ifZero = Vec3(0.0f));

// Critically damped approach to target over roughly smoothTime seconds (clamped to at least 0.0001), with the
// velocity kept by the caller between steps. Never passes the target; on reaching it the velocity becomes 0.
// A step with deltaTime <= 0 changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

// Axis-aligned box; bounds are inclusive.
struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    bool Contains(Vec3 p) const;
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

}  // namespace quill
