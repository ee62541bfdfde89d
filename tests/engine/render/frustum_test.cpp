// The view volume's box test: what a perspective camera and an orthographic light volume keep and leave out,
// and boxes carried into the world by a turning, scaling placement.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Frustum.h"

namespace quill {
namespace {

TEST(FrustumTest, KeepsBoxesThatReachIntoThePerspectiveViewAndLeavesOutTheRest) {
    // Looking along +z from the origin, 90 degrees wide and high, from 1 to 100.
    const Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
                          glm::lookAtLH(Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0));
    const Frustum view(viewProj);
    struct Case {
        std::string what;
        Aabb box;
        bool kept;
    };
    const Case cases[] = {
        {"ahead", {{-1, -1, 9}, {1, 1, 11}}, true},
        {"behind", {{-1, -1, -11}, {1, 1, -9}}, false},
        {"past the far plane", {{-1, -1, 101}, {1, 1, 103}}, false},
        {"straddling the far plane", {{-1, -1, 99}, {1, 1, 103}}, true},
        {"off to the left", {{-30, -1, 9}, {-12, 1, 11}}, false},
        {"reaching in from the left", {{-30, -1, 9}, {-9, 1, 11}}, true},
        {"below", {{-1, -40, 9}, {1, -12, 11}}, false},
        {"around the camera", {{-5, -5, -5}, {5, 5, 5}}, true},
        {"a point at the centre", {{0, 0, 50}, {0, 0, 50}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(view.Overlaps(c.box), c.kept) << c.what;
}

TEST(FrustumTest, AnOrthographicVolumeIsABoxOfItsOwn) {
    const Frustum light(glm::orthoLH_NO(-2.0f, 2.0f, -2.0f, 2.0f, 0.0f, 10.0f));
    EXPECT_TRUE(light.Overlaps({{1.5f, 1.5f, 5}, {3, 3, 6}}));
    EXPECT_FALSE(light.Overlaps({{2.5f, -1, 5}, {3, 1, 6}}));
    EXPECT_FALSE(light.Overlaps({{-1, -1, 10.5f}, {1, 1, 12}}));
}

TEST(FrustumTest, APlacedBoxIsTheBoxAroundTheTurnedScaledAndMovedCorners) {
    const Aabb unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    // Turned 45 degrees about y, twice as tall, moved to (10, 0, 0).
    const Mat4 model = glm::translate(Mat4(1.0f), Vec3(10, 0, 0)) *
                       glm::rotate(Mat4(1.0f), glm::radians(45.0f), Vec3(0, 1, 0)) *
                       glm::scale(Mat4(1.0f), Vec3(1, 2, 1));
    const Aabb b = Frustum::Transformed(unit, model);
    const float r = std::sqrt(0.5f);  // half the turned square's diagonal
    EXPECT_NEAR(b.min.x, 10 - r, 1e-5f);
    EXPECT_NEAR(b.max.x, 10 + r, 1e-5f);
    EXPECT_NEAR(b.min.z, -r, 1e-5f);
    EXPECT_NEAR(b.min.y, -1, 1e-5f);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
}

}  // namespace
}  // namespace quill
