// Queries: ray and sphere casts and overlaps, their order, layer masks, the include-triggers switch, and the
// world seeing transforms moved earlier in the frame. Also the colliders' world geometry.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsMeshes.h"

namespace quill::test {
namespace {

using QueriesTest = PhysicsFixture;

// The boxes are created as far, zone, near, so a result in creation order would fail. Their near
// faces are at x = 7.5, 2.5 and 4.5, which gives the expected order and distances.
TEST_F(QueriesTest, RaycastOrderTriggersAndLayers) {
    GameObject* far = Object("Far", Vec3(8, 0, 0));
    BoxCollider* farBox = Box(far);
    GameObject* zone = Object("Zone", Vec3(3, 0, 0));
    BoxCollider* zoneBox = Box(zone, Vec3(1.0f), true);
    GameObject* near = Object("Near", Vec3(5, 0, 0));
    near->SetLayer(8);
    BoxCollider* nearBox = Box(near);

    auto all = Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 100.0f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, zoneBox);
    EXPECT_EQ(all[1].collider, nearBox);
    EXPECT_EQ(all[2].collider, farBox);
    EXPECT_NEAR(all[1].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(all[1].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(all[1].point.x, 4.5f, 1e-3f);

    // Without triggers the zone at 2.5 is passed over and the solid box at 4.5 becomes the first
    // hit.
    auto first = Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100.0f, kAllLayers, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->collider, nearBox);
    auto ground = Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100.0f, Layers::Mask("Default"));
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->collider, zoneBox);
    // The nearest solid face is at 4.5, beyond the length of 4.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 4.0f, kAllLayers, false));  // too short
    // A collider that contains the origin is not reported, and the zone lies behind it, so just
    // the far box remains.
    auto fromInside = Physics::RaycastAll(Vec3(5, 0, 0), Vec3(1, 0, 0), 100.0f);  // starts inside Near
    ASSERT_EQ(fromInside.size(), 1u);
    EXPECT_EQ(fromInside[0].collider, farBox);
    // A zero direction cannot be normalized; the query must answer with no hit.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), 100.0f));                         // no direction
}

// At the last step A was still at x = 20, so finding it near the origin proves that queries pick
// up the moved transform themselves.
TEST_F(QueriesTest, OverlapsAreInCreationOrderAndSeeTransformsMovedThisFrame) {
    GameObject* a = Object("A", Vec3(20, 0, 0));
    BoxCollider* boxA = Box(a);
    GameObject* b = Object("B", Vec3(0.5f, 0, 0));
    SphereCollider* sphereB = Sphere(b);
    GameObject* t = Object("T", Vec3(-0.5f, 0, 0));
    SphereCollider* trig = Sphere(t, 0.5f, true);
    StepPhysics(1);
    a->GetTransform().SetPosition(Vec3(0, 0.5f, 0));  // moved without a step in between

    // Creation order, not nearness: A was created first and moved here last.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 1.0f), (std::vector<Collider*>{boxA, sphereB, trig}));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 1.0f, kAllLayers, false), (std::vector<Collider*>{boxA, sphereB}));
    // The capsule ends at a height of 0.5. From there the centre of either sphere is about 0.707
    // away, just over the combined radii of 0.7, so the box alone is hit.
    EXPECT_EQ(Physics::OverlapCapsule(Vec3(0, 2, 0), Vec3(0, 0.5f, 0), 0.2f), std::vector<Collider*>{boxA});
    // The box reaches no further than x = -0.7: into the trigger, which begins at -1, but short of
    // A, which begins at -0.5.
    EXPECT_EQ(Physics::OverlapBox(Vec3(-1, 0, 0), Vec3(0.3f)), std::vector<Collider*>{trig});
    EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, -5, 0), 1.0f).empty());
}

// The sphere starts inside the first box, which must not count as a hit at distance 0.
TEST_F(QueriesTest, SphereCastFindsTheNearestAndIgnoresWhatItStartsIn) {
    GameObject* start = Object("Start", Vec3(0));
    Box(start, Vec3(2.0f));
    GameObject* zone = Object("Zone", Vec3(0, 0, 4));
    BoxCollider* zoneBox = Box(zone, Vec3(1.0f), true);
    GameObject* wall = Object("Wall", Vec3(0, 0, 8));
    BoxCollider* wallBox = Box(wall);

    auto hit = Physics::SphereCast(Vec3(0), 0.5f, Vec3(0, 0, 1), 50.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, zoneBox);
    // The distance is how far the centre travels: the zone's face is at 3.5, less the radius of
    // 0.5. For the wall below it is 7.5 less 0.5.
    EXPECT_NEAR(hit->distance, 3.0f, 0.02f);
    auto solid = Physics::SphereCast(Vec3(0), 0.5f, Vec3(0, 0, 1), 50.0f, kAllLayers, false);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider, wallBox);
    EXPECT_NEAR(solid->distance, 7.0f, 0.02f);
    EXPECT_LT(solid->normal.z, -0.9f);
}

// Two colliders share one body, and a ray through both gives two hits, each with its own collider
// but the same Rigidbody.
TEST_F(QueriesTest, ChildCollidersOfABodyAreFoundOneByOne) {
    GameObject* car = Object("Car", Vec3(0));
    Body(car, true);
    GameObject* left = Object("Left", Vec3(0), &car->GetTransform());
    left->GetTransform().SetLocalPosition(Vec3(-2, 0, 0));
    SphereCollider* l = Sphere(left);
    GameObject* right = Object("Right", Vec3(0), &car->GetTransform());
    right->GetTransform().SetLocalPosition(Vec3(2, 0, 0));
    SphereCollider* r = Sphere(right);
    auto hits = Physics::RaycastAll(Vec3(-10, 0, 0), Vec3(1, 0, 0), 100.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, l);
    EXPECT_EQ(hits[1].collider, r);
    EXPECT_EQ(hits[0].rigidbody, car->GetComponent<Rigidbody>());
    EXPECT_EQ(Physics::OverlapSphere(Vec3(2, 0, 0), 0.1f), std::vector<Collider*>{r});
    EXPECT_EQ(r->AttachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(QueriesTest, MeshCollidersFromPrimitivesAndDefinedMeshes) {
    GameObject* floor = Object("Floor", Vec3(0));
    // The mesh name is set after the component is added and must still take effect. "Plane" is
    // used without being defined here, unlike "Ramp" below.
    floor->AddComponent<MeshCollider>()->m_mesh = "Plane";
    GameObject* ball = Object("Ball", Vec3(0, 2, 0));
    Sphere(ball);
    Body(ball);
    StepPhysics(80);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);

    // One triangle, wound so that its normal points up, toward the ray cast from above.
    PhysicsMeshes::Define("Ramp", PhysicsMesh{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}});
    GameObject* ramp = Object("Ramp", Vec3(20, 0, 0));
    auto* mc = ramp->AddComponent<MeshCollider>();
    mc->m_mesh = "Ramp";
    // Relative to the ramp the ray comes down at (0.2, 0.2), inside the triangle because the two
    // add up to less than 1.
    auto hit = Physics::Raycast(Vec3(20.2f, 1, 0.2f), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mc);
}

// The box's centre ends up at (1, 3, 3) and its size at (2, 1, 1), which gives the corners (0,
// 2.5, 2.5) and (2, 3.5, 3.5) expected below.
TEST_F(QueriesTest, WorldTrianglesAndBoundsOfColliders) {
    GameObject* o = Object("O", Vec3(1, 2, 3));
    o->GetTransform().SetLocalScale(Vec3(2, 1, 1));
    BoxCollider* box = Box(o);
    box->m_center = Vec3(0, 1, 0);
    // One vertex is already present, so the appended indices have to be shifted past it; an index
    // of 0 would point at this foreign vertex.
    std::vector<Vec3> v{Vec3(99)};
    std::vector<int> idx;
    box->AppendWorldTriangles(v, idx);
    // Six faces of two triangles, three indices each.
    ASSERT_EQ(idx.size(), 36u);
    Aabb b = box->Bounds();
    EXPECT_NEAR(glm::length(b.min - Vec3(0, 2.5f, 2.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(b.max - Vec3(2, 3.5f, 3.5f)), 0.0f, 1e-5f);
    const Vec3 centre = b.Center();
    for (size_t t = 0; t < idx.size(); t += 3) {
        ASSERT_GE(idx[t], 1);
        Vec3 a = v[idx[t]], bb = v[idx[t + 1]], c = v[idx[t + 2]];
        // The normal given by the winding must point the same way as the line from the box's
        // centre to the triangle.
        EXPECT_GT(glm::dot(glm::cross(bb - a, c - a), (a + bb + c) / 3.0f - centre), 0.0f);  // outward
    }
    // Both shapes are centred on the origin, so a triangle's middle point serves as its outward
    // direction.
    for (Collider* c : std::vector<Collider*>{Sphere(Object("S", Vec3(0))), Object("C", Vec3(0))->AddComponent<CapsuleCollider>()}) {
        std::vector<Vec3> sv;
        std::vector<int> si;
        c->AppendWorldTriangles(sv, si);
        ASSERT_FALSE(si.empty());
        for (size_t t = 0; t < si.size(); t += 3) {
            Vec3 a = sv[si[t]], bb = sv[si[t + 1]], cc = sv[si[t + 2]];
            // Zero is allowed here, so a triangle without area passes while one turned inward
            // fails.
            EXPECT_GE(glm::dot(glm::cross(bb - a, cc - a), (a + bb + cc) / 3.0f), 0.0f);
        }
    }
}

}  // namespace
}  // namespace quill::test
