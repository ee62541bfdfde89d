#include "engine/core/Math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace quill {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Below this cos(pitch) the rotation is treated as gimbal-locked: yaw and roll share one axis, so it all goes into the
// yaw. It sits above the rounding noise of a float quaternion composed at exactly +-90 (a few 1e-7), so such
// rotations read with roll 0; the error of the folding is at most about twice this, in radians.
constexpr double kGimbalCos = 2e-6;

// Rotation about a principal axis, built in double so that large or negative angles keep their precision.
glm::dquat AxisRotation(double degrees, int axis) {
    double half = std::fmod(degrees, 360.0) * kDegToRad * 0.5;
    double s = std::sin(half);
    return glm::dquat(std::cos(half), axis == 0 ? s : 0.0, axis == 1 ? s : 0.0, axis == 2 ? s : 0.0);
}

// Wraps degrees into [0, 360) as a float, folding the rounding cases (-0, values that round up to 360) to 0.
float Wrap360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    if (!(f < 360.0f) || f <= 0.0f) f = 0.0f;
    return f;
}

glm::dquat NormalisedOrIdentity(Quat q) {
    glm::dquat d(q.w, q.x, q.y, q.z);
    double len = std::sqrt(d.w * d.w + d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(len > 1e-12) || !std::isfinite(len)) return glm::dquat(1.0, 0.0, 0.0, 0.0);
    return glm::dquat(d.w / len, d.x / len, d.y / len, d.z / len);
}

Quat NormalisedOrIdentityF(Quat q) {
    glm::dquat d = NormalisedOrIdentity(q);
    return Quat(static_cast<float>(d.w), static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
}

}  // namespace

Quat FromEuler(Vec3 degrees) {
    glm::dquat q = AxisRotation(degrees.y, 1) * AxisRotation(degrees.x, 0) * AxisRotation(degrees.z, 2);
    return Quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z));
}

Vec3 ToEuler(Quat qf) {
    glm::dquat q = NormalisedOrIdentity(qf);
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // Rotation matrix entries (row, column) of R = Ry(yaw) * Rx(pitch) * Rz(roll):
    //   m02 = sin(yaw)cos(pitch)   m12 = -sin(pitch)            m22 = cos(yaw)cos(pitch)
    //   m10 = cos(pitch)sin(roll)  m11 = cos(pitch)cos(roll)
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m21 = 2.0 * (y * z + w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    const double sp = -m12;
    const double cp = std::hypot(m10, m11);
    const double pitch = std::atan2(sp, cp);  // [-90, 90] since cp >= 0

    double yaw, roll;
    if (cp < kGimbalCos) {
        // Looking straight down only yaw - roll is defined, straight up only yaw + roll:
        //   m01 - m20 = (1 + sin p) sin(yaw - roll),  m00 + m21 = (1 + sin p) cos(yaw - roll)
        //   m01 + m20 = -(1 - sin p) sin(yaw + roll), m00 - m21 = (1 - sin p) cos(yaw + roll)
        yaw = sp >= 0.0 ? std::atan2(m01 - m20, m00 + m21) : std::atan2(-(m01 + m20), m00 - m21);
        roll = 0.0;
    } else {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    }
    return Vec3(Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (!(len > 1e-12) || !std::isfinite(len)) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    double half = std::fmod(double(degrees), 360.0) * kDegToRad * 0.5;
    double s = std::sin(half) / len;
    return Quat(static_cast<float>(std::cos(half)), static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
                static_cast<float>(axis.z * s));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float flen = glm::length(forward);
    if (!(flen > 1e-6f) || !std::isfinite(flen)) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    Vec3 f = forward / flen;
    float ulen = glm::length(up);
    Vec3 r = ulen > 1e-6f && std::isfinite(ulen) ? glm::cross(up / ulen, f) : Vec3(0.0f);
    float rlen = glm::length(r);
    if (!(rlen > 1e-5f)) {
        // No usable up: take the shortest arc from (0,0,1) to f. Straight back turns about y.
        const Vec3 z(0.0f, 0.0f, 1.0f);
        float c = glm::dot(z, f);
        if (c < -0.99999f) return Quat(0.0f, 0.0f, 1.0f, 0.0f);
        Vec3 axis = glm::cross(z, f);
        return NormalisedOrIdentityF(Quat(1.0f + c, axis.x, axis.y, axis.z));
    }
    r /= rlen;
    Vec3 u = glm::cross(f, r);
    return NormalisedOrIdentityF(glm::quat_cast(glm::mat3(r, u, f)));
}

Vec3 Forward(Quat q) { return q * Vec3(0.0f, 0.0f, 1.0f); }
Vec3 Right(Quat q) { return q * Vec3(1.0f, 0.0f, 0.0f); }
Vec3 Up(Quat q) { return q * Vec3(0.0f, 1.0f, 0.0f); }

Quat Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    a = NormalisedOrIdentityF(a);
    b = NormalisedOrIdentityF(b);
    if (glm::dot(a, b) < 0.0f) b = -b;
    return NormalisedOrIdentityF(a * (1.0f - t) + b * t);
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    glm::dquat da = NormalisedOrIdentity(a);
    glm::dquat db = NormalisedOrIdentity(b);
    double c = glm::dot(da, db);
    if (c < 0.0) {
        db = -db;
        c = -c;
    }
    if (c > 0.9999995) return Nlerp(a, b, t);  // nearly equal: the sine ratio is ill-conditioned
    double theta = std::acos(c);
    double s = std::sin(theta);
    double wa = std::sin((1.0 - t) * theta) / s;
    double wb = std::sin(t * theta) / s;
    glm::dquat r = da * wa + db * wb;
    return NormalisedOrIdentityF(
        Quat(static_cast<float>(r.w), static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)));
}

float Angle(Quat a, Quat b) {
    glm::dquat da = NormalisedOrIdentity(a);
    glm::dquat db = NormalisedOrIdentity(b);
    if (glm::dot(da, db) < 0.0) db = -db;
    // Half of the 4D angle between the unit quaternions is a quarter of the rotation angle; the atan2 form stays
    // accurate for tiny angles where acos of the dot product does not.
    double diff = glm::length(da - db);
    double sum = glm::length(da + db);
    return static_cast<float>(4.0 * std::atan2(diff, sum) * kRadToDeg);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f) return NormalisedOrIdentityF(to);
    if (!(maxDegrees > 0.0f)) return NormalisedOrIdentityF(from);
    return maxDegrees >= angle ? NormalisedOrIdentityF(to) : Slerp(from, to, maxDegrees / angle);
}

Vec3 RotateAround(Vec3 point, Vec3 pivot, Vec3 axis, float degrees) {
    return pivot + AngleAxis(degrees, axis) * (point - pivot);
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

float Clamp(float v, float lo, float hi) {
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}

float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    return from + (to - from) * (t * t * (3.0f - 2.0f * t));
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = t - std::floor(t / length) * length;
    if (r < 0.0f || r >= length) r = 0.0f;  // rounding at the edges
    return r;
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    if (std::fabs(diff) <= maxDelta) return target;
    return current + (diff > 0.0f ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 diff = target - current;
    float dist = glm::length(diff);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + diff / dist * maxDelta;
}

float Atan2Deg(float y, float x) { return static_cast<float>(std::atan2(double(y), double(x)) * kRadToDeg); }

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

Vec3 NormalizeOr(Vec3 v, Vec3 ifZero) {
    const float length = glm::length(v);
    return length > 1e-6f && std::isfinite(length) ? v / length : ifZero;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = smoothTime > 0.0001f ? smoothTime : 0.0001f;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // The approximation can step past the target; stop on it instead.
    const float before = target - current, after = output - target;
    if ((before > 0.0f && after > 0.0f) || (before < 0.0f && after < 0.0f)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = smoothTime > 0.0001f ? smoothTime : 0.0001f;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vec3 output = target + (change + temp) * exp;
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = Vec3(0.0f);
    }
    return output;
}

bool Aabb::Contains(Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

}  // namespace quill
