// The shadow map's light matrix: it covers what the camera sees, keeps its scale while the camera turns, and moves
// by whole texels while the camera moves, so shadow edges hold still.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/gl/ShadowPass.h"

namespace quill {
namespace {

Mat4 CameraViewProj(Vec3 position, Vec3 euler) {
    const Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(FromEuler(euler));
    return glm::perspectiveLH_NO(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 1000.0f) * glm::inverse(world);
}

// Where a world point lands on the map, in texels.
Vec2 Texel(const Mat4& light, Vec3 world) {
    const Vec4 p = light * Vec4(world, 1.0f);
    return (Vec2(p) / p.w * 0.5f + 0.5f) * static_cast<float>(ShadowPass::kSize);
}

TEST(ShadowPassTest, TheLightMatrixCoversTheViewAndMovesByWholeTexels) {
    const Vec3 sun = glm::normalize(Vec3(0.3f, -0.8f, 0.5f));
    const Mat4 a = ShadowPass::LightMatrix(CameraViewProj({0, 8, -6}, {45, 0, 0}), 0.3f, 1000.0f, sun, 40.0f,
                                           ShadowPass::kSize);
    // What the camera looks at, a little ahead, is on the map.
    const Vec2 seen = Texel(a, {0, 0, 4});
    EXPECT_GT(seen.x, 0.0f);
    EXPECT_LT(seen.x, ShadowPass::kSize);
    EXPECT_GT(seen.y, 0.0f);
    EXPECT_LT(seen.y, ShadowPass::kSize);

    const Vec3 point{1.3f, 0.2f, 5.7f};
    for (Vec3 step : {Vec3(0.37f, 0, 0), Vec3(0, 0, 1.13f), Vec3(-2.9f, 0.4f, 0.61f)}) {
        const Mat4 b = ShadowPass::LightMatrix(CameraViewProj(Vec3(0, 8, -6) + step, {45, 0, 0}), 0.3f, 1000.0f, sun,
                                               40.0f, ShadowPass::kSize);
        const Vec2 moved = Texel(b, point) - Texel(a, point);
        EXPECT_NEAR(moved.x, std::round(moved.x), 0.02f) << step.x << " " << step.z;
        EXPECT_NEAR(moved.y, std::round(moved.y), 0.02f) << step.x << " " << step.z;
    }
    // Turning the camera keeps the texel's size: two points a metre apart stay as many texels apart.
    const Mat4 turned = ShadowPass::LightMatrix(CameraViewProj({0, 8, -6}, {45, 70, 0}), 0.3f, 1000.0f, sun, 40.0f,
                                                ShadowPass::kSize);
    const float before = glm::length(Texel(a, point) - Texel(a, point + Vec3(1, 0, 0)));
    const float after = glm::length(Texel(turned, point) - Texel(turned, point + Vec3(1, 0, 0)));
    EXPECT_NEAR(before, after, 1e-3f);
}

}  // namespace
}  // namespace quill
