#include "engine/core/Math.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace quill {
namespace {

const Vec3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);

bool Finite(Quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

::testing::AssertionResult VecNear(Vec3 a, Vec3 b, float tol = 1e-5f) {
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q are equal), within tolDegrees.
::testing::AssertionResult SameRotation(Quat a, Quat b, float tolDegrees = 1e-3f) {
    float angle = Angle(a, b);
    if (Finite(a) && Finite(b) && angle <= tolDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Angles equal modulo 360.
::testing::AssertionResult SameAngles(Vec3 a, Vec3 b, float tol = 1e-3f) {
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(DeltaAngle(a[i], b[i])) <= tol))
            return ::testing::AssertionFailure()
                   << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionSuccess();
}

bool InRange(Vec3 e) {
    for (int i = 0; i < 3; ++i)
        if (!(e[i] >= 0.0f && e[i] < 360.0f)) return false;
    return true;
}

// --- convention -----------------------------------------------------------

TEST(MathConvention, AxesAndEulerOrder) {
    // +90 yaw turns forward to right (clockwise seen from above); +90 pitch looks down; +90 roll lifts right to up.
    EXPECT_TRUE(VecNear(FromEuler({0, 90, 0}) * kForward, kRight));
    EXPECT_TRUE(VecNear(AngleAxis(90, kUp) * kForward, kRight));
    EXPECT_TRUE(VecNear(Forward(FromEuler({0, 90, 0})), kRight));
    EXPECT_TRUE(VecNear(Right(FromEuler({0, 90, 0})), -kForward));
    EXPECT_TRUE(VecNear(Forward(FromEuler({90, 0, 0})), -kUp));
    EXPECT_TRUE(VecNear(Up(FromEuler({0, 0, 90})), -kRight));
    EXPECT_TRUE(VecNear(Right(FromEuler({0, 0, 90})), kUp));

    // Roll first, then pitch, then yaw.
    Vec3 e(25, 70, -40);
    EXPECT_TRUE(SameRotation(FromEuler(e), AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward)));

    // Zero axis gives identity rather than NaN; a non-unit axis is normalised.
    EXPECT_TRUE(SameRotation(AngleAxis(45, Vec3(0)), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(SameRotation(AngleAxis(45, Vec3(0, 5, 0)), AngleAxis(45, kUp)));
}

// --- Euler angles ---------------------------------------------------------

TEST(MathEuler, RoundTripTable) {
    struct Case {
        Vec3 in;
        Vec3 expected;  // canonical reading
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, 270, 0}, {0, 270, 0}},
        {{0, 359.9f, 0}, {0, 359.9f, 0}},
        {{359.9f, 359.9f, 359.9f}, {359.9f, 359.9f, 359.9f}},
        {{90, 0, 0}, {90, 0, 0}},
        {{0, 0, 270}, {0, 0, 270}},
        {{30, 45, 10}, {30, 45, 10}},
        {{-30, -45, -10}, {330, 315, 350}},
        {{-89, 10, 20}, {271, 10, 20}},
        {{89.9f, 200, 300}, {89.9f, 200, 300}},
        {{10, -720.5f, 370}, {10, 359.5f, 10}},
        // Pitch past the pole reads back as the equivalent angles with pitch in [-90, 90].
        {{170, 0, 0}, {10, 180, 180}},
        // Gimbal: looking straight down or up, the roll folds into the yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Quat q = FromEuler(c.in);
        Vec3 e = ToEuler(q);
        EXPECT_TRUE(InRange(e));
        EXPECT_TRUE(SameAngles(e, c.expected));
        EXPECT_TRUE(SameRotation(FromEuler(e), q));
    }
}

TEST(MathEuler, ReadingIsInRangeAndRoundTripsEverywhere) {
    // A grid over all three angles, with extra pitches hugging the poles where the reading is ill-conditioned.
    // Rotations are composed in float as a transform chain would, so they carry its rounding noise.
    std::vector<float> pitches;
    for (float p = -180; p <= 180; p += 15) pitches.push_back(p);
    for (float p : {89.0f, 89.999f, 89.9999f, 89.99999f, 90.00001f, -89.999f, -90.0001f, 269.99f}) pitches.push_back(p);
    for (float p : pitches)
        for (float y = -180; y <= 360; y += 22.5f)
            for (float r = -180; r <= 360; r += 22.5f) {
                Quat q = AngleAxis(y + 0.3f, kUp) * AngleAxis(p, kRight) * AngleAxis(r - 0.7f, kForward);
                Vec3 e = ToEuler(q);
                ASSERT_TRUE(InRange(e)) << p << " " << y << " " << r;
                ASSERT_TRUE(SameRotation(FromEuler(e), q, 1e-3f)) << p << " " << y << " " << r;
            }
    // At exactly +-90 the noise of composition (here the pitch built from three thirds) does not leak into the
    // roll: it reads 0, all turning in the yaw.
    for (float y = -180; y <= 360; y += 17.5f)
        for (float r = -180; r <= 360; r += 12.5f)
            for (float p : {90.0f, -90.0f}) {
                const Quat third = AngleAxis(p / 3, kRight);
                Vec3 e = ToEuler(AngleAxis(y, kUp) * third * third * third * AngleAxis(r, kForward));
                ASSERT_TRUE(SameAngles(e, {p, p > 0 ? y - r : y + r, 0})) << p << " " << y << " " << r;
            }

    // Unnormalised input reads as its rotation; zero reads as identity.
    EXPECT_TRUE(SameAngles(ToEuler(FromEuler({20, 40, 60}) * 3.0f), {20, 40, 60}));
    EXPECT_EQ(ToEuler(Quat(0, 0, 0, 0)), Vec3(0));
    // Tiny negative noise around identity does not read as 360.
    EXPECT_TRUE(InRange(ToEuler(glm::normalize(Quat(1, -1e-9f, -1e-9f, -1e-9f)))));
}

TEST(MathEuler, SetRollKeepingPitchAndYaw) {
    struct Case {
        Vec3 start;
        float newRoll;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, 45},      {{30, 45, 10}, 70},   {{-60, 200, 300}, 0}, {{80, 350, 0}, 180},
        {{10, 90, 90}, -90},  {{45, 180, 180}, 1},  {{90, 30, 0}, 20},    {{-90, 120, 0}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start (" << c.start.x << ", " << c.start.y << ", " << c.start.z
                                          << ") roll " << c.newRoll);
        Vec3 e = ToEuler(FromEuler(c.start));
        e.z = c.newRoll;
        EXPECT_TRUE(SameRotation(FromEuler(e), FromEuler({c.start.x, c.start.y, c.newRoll})));
    }
}

// --- LookRotation ---------------------------------------------------------

TEST(MathLookRotation, Directions) {
    struct Case {
        Vec3 forward;
        Vec3 up;
        Vec3 euler;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, kUp, {0, 0, 0}},
        {{3, 0, 0}, kUp, {0, 90, 0}},
        {{0, 0, -1}, kUp, {0, 180, 0}},
        {{-1, 0, 0}, kUp, {0, 270, 0}},
        {{0, -1, 1}, kUp, {45, 0, 0}},  // looking down
        {{1, 1, 0}, kUp, {315, 90, 0}},
        {{0, 0, 1}, kRight, {0, 0, 270}},  // up leaning right: rolled
        {{0, 0, 1}, {0, 1, 1}, {0, 0, 0}},  // up not perpendicular: its perpendicular part counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z
                                          << ")");
        Quat q = LookRotation(c.forward, c.up);
        EXPECT_TRUE(VecNear(Forward(q), glm::normalize(c.forward)));
        EXPECT_TRUE(SameAngles(ToEuler(q), c.euler));
    }
}

TEST(MathLookRotation, DegenerateInputsGiveUnitRotations) {
    const float nan = std::nanf("");
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(0)), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(SameRotation(LookRotation(Vec3(nan, 0, 1)), Quat(1, 0, 0, 0)));

    // Forward along up or against it, or no up: forward still maps where asked.
    const std::vector<std::pair<Vec3, Vec3>> cases = {
        {kUp, kUp}, {-kUp, kUp}, {{0, 2, 0}, kUp}, {kForward, kForward}, {-kForward, kForward},
        {kRight, Vec3(0)}, {-kForward, Vec3(0)}, {kRight, Vec3(nan)}, {{0, 1, 1e-7f}, kUp},
    };
    for (auto [forward, up] : cases) {
        SCOPED_TRACE(::testing::Message() << "forward (" << forward.x << ", " << forward.y << ", " << forward.z
                                          << ") up (" << up.x << ", " << up.y << ", " << up.z << ")");
        Quat q = LookRotation(forward, up);
        ASSERT_TRUE(Finite(q));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(Forward(q), glm::normalize(forward), 1e-4f));
    }
    // Looking straight up keeps the yaw at zero rather than spinning arbitrarily.
    EXPECT_TRUE(SameAngles(ToEuler(LookRotation(kUp)), {270, 0, 0}));
}

// --- blending -------------------------------------------------------------

TEST(MathBlend, NlerpAndSlerpTakeTheShorterArc) {
    // b is the same rotation written in the opposite hemisphere; a naive blend would go the long way round.
    const Quat a = AngleAxis(10, kUp);
    const Quat b = -AngleAxis(100, kUp);
    const Quat wraps = AngleAxis(350, kUp);  // -10 degrees, stored with negative w
    for (auto blend : {&Nlerp, &Slerp}) {
        EXPECT_TRUE(SameRotation(blend(a, b, 0.5f), AngleAxis(55, kUp), 0.5f));
        EXPECT_TRUE(SameRotation(blend(a, wraps, 0.5f), Quat(1, 0, 0, 0)));
        EXPECT_TRUE(SameRotation(blend(a, b, -1.0f), a));
        EXPECT_TRUE(SameRotation(blend(a, b, 2.0f), b));
        EXPECT_NEAR(glm::length(blend(a, b, 0.3f)), 1.0f, 1e-5f);
    }
    // Slerp moves at constant angular speed, including for nearly equal rotations.
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) EXPECT_NEAR(Angle(a, Slerp(a, b, t)), 90.0f * t, 1e-3f);
    EXPECT_TRUE(SameRotation(Slerp(a, AngleAxis(10.0001f, kUp), 0.5f), AngleAxis(10.00005f, kUp), 1e-4f));
}

TEST(MathBlend, AngleAndRotateTowards) {
    const Quat id(1, 0, 0, 0);
    const Quat target = AngleAxis(30, kRight);
    EXPECT_NEAR(Angle(id, target), 30.0f, 1e-4f);
    EXPECT_NEAR(Angle(id, -target), 30.0f, 1e-4f);
    EXPECT_NEAR(Angle(target, -target), 0.0f, 1e-4f);
    EXPECT_NEAR(Angle(id, AngleAxis(0.01f, kUp)), 0.01f, 1e-4f);
    EXPECT_NEAR(Angle(id, AngleAxis(180, kUp)), 180.0f, 1e-3f);

    Quat q = id;
    int steps = 0;
    while (Angle(q, target) > 1e-3f && steps < 10) {
        q = RotateTowards(q, target, 7.0f);
        ++steps;
        EXPECT_LE(Angle(q, target), std::max(0.0f, 30.0f - 7.0f * steps) + 1e-3f);
    }
    EXPECT_EQ(steps, 5);  // 7+7+7+7 then the last 2 degrees, never past
    EXPECT_TRUE(SameRotation(RotateTowards(id, target, -5.0f), id));
}

TEST(MathBlend, RotateAroundAndTrs) {
    // One unit in front of the pivot, turned +90 about y, ends one unit to its right.
    EXPECT_TRUE(VecNear(RotateAround({1, 0, 2}, {1, 0, 1}, kUp, 90), {2, 0, 1}));
    EXPECT_TRUE(VecNear(RotateAround({5, 5, 5}, {5, 5, 5}, kUp, 90), {5, 5, 5}));

    const Vec3 pos(1, 2, 3), scale(2, 3, 4), p(0.5f, -1, 2);
    const Quat rot = FromEuler({10, 20, 30});
    Vec4 m = TRS(pos, rot, scale) * Vec4(p, 1);
    EXPECT_TRUE(VecNear(Vec3(m), pos + rot * (scale * p), 1e-5f));
}

// --- scalars --------------------------------------------------------------

TEST(MathScalar, DeltaAngleAndRepeatWrap) {
    struct Case {
        float current, target, expected;
    };
    const std::vector<Case> cases = {
        {0, 90, 90},     {0, 270, -90},   {350, 10, 20},    {10, 350, -20},  {0, 180, 180},  {180, 0, 180},
        {0, -180, 180},  {0, 720, 0},     {0, 180.5f, -179.5f}, {-720, 45, 45}, {1e6f, 1e6f + 90, 90},
    };
    for (const Case& c : cases) {
        float d = DeltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-3f) << c.current << " -> " << c.target;
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
    EXPECT_FLOAT_EQ(Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Repeat(725, 360), 5);
    EXPECT_LT(Repeat(-1e-6f, 360), 360.0f);  // rounds to the top edge, which must not be returned
    EXPECT_EQ(Repeat(5, 0), 0.0f);
}

TEST(MathScalar, SmoothStepEndpointsAndClamping) {
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0), 2);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 1), 6);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0.5f), 4);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 0.25f), 2 + 4 * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, -3), 2);
    EXPECT_FLOAT_EQ(SmoothStep(2, 6, 7), 6);
    EXPECT_FLOAT_EQ(SmoothStep(6, 2, 0.25f), 6 - 4 * (3 * 0.0625f - 2 * 0.015625f));
    // Eases: slower than linear near the ends.
    EXPECT_LT(SmoothStep(0, 1, 0.1f), 0.1f);
    EXPECT_GT(SmoothStep(0, 1, 0.9f), 0.9f);
}

TEST(MathScalar, LerpClampMoveTowards) {
    EXPECT_FLOAT_EQ(Lerp(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(Lerp(10, 20, 2), 20);
    EXPECT_FLOAT_EQ(LerpUnclamped(10, 20, 2), 30);
    EXPECT_TRUE(VecNear(Lerp(Vec3(0), Vec3(2, 4, 6), -1), Vec3(0)));
    EXPECT_EQ(Lerp(Color::Black, Color::White, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(20, 10, 15), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(10, 20, 40), 1);
    EXPECT_FLOAT_EQ(InverseLerp(5, 5, 5), 0);
    EXPECT_FLOAT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Clamp01(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
    EXPECT_TRUE(VecNear(MoveTowards(Vec3(0), Vec3(3, 4, 0), 2), Vec3(1.2f, 1.6f, 0)));
    EXPECT_TRUE(VecNear(MoveTowards(Vec3(0), Vec3(3, 4, 0), 9), Vec3(3, 4, 0)));
    EXPECT_FLOAT_EQ(Atan2Deg(1, 0), 90);
    EXPECT_FLOAT_EQ(Atan2Deg(0, -1), 180);
    EXPECT_FLOAT_EQ(Distance({1, 1, 1}, {4, 5, 1}), 5);

    const Aabb box{{0, 0, 0}, {1, 2, 3}};
    EXPECT_TRUE(box.Contains({1, 2, 3}));  // inclusive
    EXPECT_TRUE(box.Contains({0.5f, 1, 1}));
    EXPECT_FALSE(box.Contains({0.5f, 2.01f, 1}));
    EXPECT_FALSE(box.Contains({-0.01f, 1, 1}));
}

// --- SmoothDamp -----------------------------------------------------------

TEST(MathSmoothDamp, ConvergesWithoutOvershoot) {
    for (float dt : {1.0f / 120, 1.0f / 30, 0.25f, 2.0f}) {
        SCOPED_TRACE(::testing::Message() << "dt " << dt);
        float x = 0, v = 0;
        for (int i = 0; i < 2000; ++i) {
            float next = SmoothDamp(x, 10, v, 0.3f, dt);
            ASSERT_GE(next, x);  // monotone towards the target
            ASSERT_LE(next, 10.0f);
            x = next;
        }
        EXPECT_NEAR(x, 10.0f, 1e-4f);
        EXPECT_NEAR(v, 0.0f, 1e-3f);
    }
    // Critically damped: after one smoothing time it has covered most of the way, as for exp(-2).
    float x = 0, v = 0;
    for (int i = 0; i < 30; ++i) x = SmoothDamp(x, 1, v, 0.5f, 1.0f / 60);
    EXPECT_NEAR(x, 1 - 3 * std::exp(-2.0f), 0.02f);
}

TEST(MathSmoothDamp, StopsOnTargetWithZeroVelocity) {
    // Rushing at the target would carry it past; it stops on the target instead.
    float v = 100;
    EXPECT_EQ(SmoothDamp(9, 10, v, 1, 0.1f), 10.0f);
    EXPECT_EQ(v, 0.0f);
    v = -100;
    EXPECT_EQ(SmoothDamp(-9, -10, v, 1, 0.1f), -10.0f);
    EXPECT_EQ(v, 0.0f);
    // At rest on the target it stays.
    v = 0;
    EXPECT_EQ(SmoothDamp(10, 10, v, 1, 0.1f), 10.0f);
    EXPECT_EQ(v, 0.0f);

    Vec3 vv(0, 0, 300);
    EXPECT_EQ(SmoothDamp(Vec3(0, 0, 9), Vec3(0, 0, 10), vv, 1, 0.1f), Vec3(0, 0, 10));
    EXPECT_EQ(vv, Vec3(0));

    // No time or no smoothing time: no NaN.
    v = 3;
    EXPECT_EQ(SmoothDamp(1, 10, v, 1, 0), 1.0f);
    EXPECT_EQ(v, 3.0f);
    v = 0;
    float snapped = SmoothDamp(1, 10, v, 0, 1.0f / 60);
    EXPECT_TRUE(std::isfinite(snapped) && std::isfinite(v));
    EXPECT_NEAR(snapped, 10.0f, 1e-3f);
}

TEST(MathSmoothDamp, Vec3ConvergesAlongTheLine) {
    Vec3 x(0), v(0);
    const Vec3 target(3, -4, 12);
    for (int i = 0; i < 600; ++i) {
        Vec3 next = SmoothDamp(x, target, v, 0.2f, 1.0f / 60);
        ASSERT_LE(glm::length(target - next), glm::length(target - x) + 1e-6f);
        x = next;
    }
    EXPECT_TRUE(VecNear(x, target, 1e-4f));
    EXPECT_LT(glm::length(v), 1e-3f);
}

}  // namespace
}  // namespace quill
