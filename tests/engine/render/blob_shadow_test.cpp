// The blob shadow lies on the ground straight below the body it follows, wherever the body goes: along a slope,
// off an edge onto lower ground, and hidden over a gap with nothing within reach.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"

namespace quill::test {
namespace {

using BlobShadowTest = PhysicsFixture;

TEST_F(BlobShadowTest, FollowsTheBodysGroundPointOnASlopeAndHidesOverAGap) {
    // A slope rising 0.5 per unit along +x from x = 0 (centre at x 3, 1.5 high), a floor 2 below the slope's foot for
    // x < -4, and a gap between them.
    GameObject* slope = Object("Slope", {3, 1.5f, 0});
    slope->GetTransform().SetRotation(FromEuler({0, 0, 26.565051f}));
    Box(slope, {6.7082039f, 0.001f, 4});
    GameObject* floor = Object("Floor", {-8, -2, 0});
    Box(floor, {8, 1, 4});
    const float floorTop = -1.5f;

    // The body carries its own collider on its rigidbody: the shadow never lies on it.
    GameObject* body = Object("Body", {1, 5, 0});
    body->AddComponent<Rigidbody>()->SetKinematic(true);
    Sphere(body, 0.4f);
    GameObject* disc = Object("Shadow", {0, 0, 0});
    auto* shadow = disc->AddComponent<BlobShadow>();
    shadow->follow = body;
    shadow->maxDistance = 4.0f;

    struct Case {
        Vec3 body;
        bool shown;
        float groundY;
    } cases[] = {
        {{1, 0.5f, 0}, true, 0.5f},          // standing on the slope
        {{4, 2.0f, 1}, true, 2.0f},          // further up, to the side
        {{5, 3.5f, 0}, true, 2.5f},          // jumping: still under the body, fainter
        {{-2, 0.0f, 0}, false, 0.0f},        // over the gap: nothing below within reach
        {{-6, -1.0f, 0}, true, floorTop},    // fallen onto the floor
    };
    float lastAlpha = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body.x << " " << c.body.y);
        body->GetTransform().SetPosition(c.body);
        Step(1, kStep);
        std::optional<BlobShadow::Placement> p = shadow->Project();
        ASSERT_EQ(p.has_value(), c.shown);
        if (!p) continue;
        EXPECT_NEAR(p->point.x, c.body.x, 1e-3f);
        EXPECT_NEAR(p->point.z, c.body.z, 1e-3f);
        EXPECT_NEAR(p->point.y, c.groundY, 2e-3f);
        EXPECT_GT(p->normal.y, 0.85f);
        if (c.body.x == 5) {
            EXPECT_LT(p->alpha, lastAlpha);
        }
        lastAlpha = p->alpha;
    }
}

}  // namespace
}  // namespace quill::test
