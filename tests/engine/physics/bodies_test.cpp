// Rigid bodies: forces and their modes, kinematic switching, the drag model, fast spins, sleeping, bad content.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/content/TypeRegistry.h"

namespace quill::test {
namespace {

using BodiesTest = PhysicsFixture;

// The switch to dynamic has to take hold at once, since the explosion comes before any step; a
// body still treated as kinematic would ignore the push.
TEST_F(BodiesTest, BodyMadeDynamicIsPushedByAnExplosionInTheSameCall) {
    GameObject* prop = Object("Prop", Vec3(0));
    Sphere(prop);
    Rigidbody* rb = Body(prop, true, false);
    rb->m_angularDrag = 0.0f;
    // Two steps as a kinematic body first, so the switch happens on a body that is already being
    // simulated.
    StepPhysics(2);
    rb->SetKinematic(false);
    rb->AddExplosionForce(250.0f, Vec3(-1, 0, 0), 20.0f);
    StepPhysics(1);
    // 250 x (1 - 1/20) N on 1 kg for one 0.02 s step.
    EXPECT_NEAR(rb->Velocity().x, 237.5f * 0.02f, 1e-3f);
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-5f);
    // Without gravity or a second push the speed has to stay at 4.75; a force that was kept would
    // double it to 9.5.
    StepPhysics(1);
    EXPECT_NEAR(rb->Velocity().x, 237.5f * 0.02f, 1e-3f);  // a continuous force acts for one step only
}

TEST_F(BodiesTest, ExplosionFalloffAndZeroDirection) {
    struct Case {
        Vec3 centre;
        // upwards lowers the point the push comes from but not the distance used for the falloff.
        // In the last case the direction runs from (0, -1, -1) to the body, which gives (0, 1, 1)
        // normalized, while the strength still uses the distance 1 of 4, so 0.75 of 100.
        float radius, upwards;
        Vec3 expected;
    } cases[] = {
        {Vec3(0, 0, -5), 4.0f, 0.0f, Vec3(0)},                            // beyond the radius
        {Vec3(0, 0, 0), 4.0f, 0.0f, Vec3(0)},                             // on the centre: no direction, no push
        {Vec3(0, 0, -2), 4.0f, 0.0f, Vec3(0, 0, 100.0f * 0.5f * 0.02f)},  // half way: half the force
        {Vec3(0, 0, -1), 4.0f, 1.0f, glm::normalize(Vec3(0, 1, 1)) * (100.0f * 0.75f * 0.02f)},
    };
    for (const Case& c : cases) {
        GameObject* prop = Object("Prop", Vec3(0));
        Rigidbody* rb = Body(prop, false, false);
        rb->AddExplosionForce(100.0f, c.centre, c.radius, c.upwards);
        StepPhysics(1);
        EXPECT_NEAR(glm::length(rb->Velocity() - c.expected), 0.0f, 1e-4f) << c.centre.z << " " << c.upwards;
        // Each case puts its body at the origin, so the last one goes before the next is made.
        runtime->Destroy(*prop);
        StepPhysics(1);
    }
}

TEST_F(BodiesTest, ForceModes) {
    struct Case {
        ForceMode mode;
        // The results are 0.1, 0.2, 5 and 10, all different, so a mix-up of two modes shows.
        float expected;  // velocity after one step of a push of 10 on a 2 kg body
    } cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                 {ForceMode::Acceleration, 10.0f * 0.02f},
                 {ForceMode::Impulse, 10.0f / 2.0f},
                 {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        GameObject* o = Object("O", Vec3(0));
        Rigidbody* rb = Body(o, false, false);
        // The mass has to be set before the push, as an impulse is divided by it right in the
        // call.
        rb->m_mass = 2.0f;
        rb->AddForce(Vec3(10, 0, 0), c.mode);
        // These two modes change the velocity in the call itself; the other two act over the next
        // step.
        if (c.mode == ForceMode::Impulse || c.mode == ForceMode::VelocityChange) {
            EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-5f);  // at once
        }
        StepPhysics(1);
        EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        runtime->Destroy(*o);
        StepPhysics(1);
    }
}

TEST_F(BodiesTest, DragKeepsOneOverOnePlusDragTimesStepPerStep) {
    GameObject* o = Object("Car", Vec3(0));
    Sphere(o);
    Rigidbody* rb = Body(o, false, false);
    rb->m_drag = 1.0f;
    rb->m_angularDrag = 2.0f;
    rb->SetVelocity(Vec3(10, 0, 0));
    rb->SetAngularVelocity(Vec3(0, 5, 0));
    // Fifty steps are one second. The linear speed falls to 10 / 1.02^50, about 3.715; smooth
    // exponential decay would give 3.679, which the tolerance tells apart. The angular speed falls
    // to 5 / 1.04^50, about 0.704.
    StepPhysics(50);
    EXPECT_NEAR(rb->Velocity().x, 10.0f / std::pow(1.02f, 50.0f), 1e-3f);
    EXPECT_NEAR(rb->AngularVelocity().y, 5.0f / std::pow(1.04f, 50.0f), 1e-3f);
}

TEST_F(BodiesTest, FastSpinTurnsExactlyAsItsAngularVelocitySays) {
    GameObject* o = Object("Wheel", Vec3(0));
    Sphere(o);
    Rigidbody* rb = Body(o, false, false);
    rb->m_angularDrag = 0.0f;
    // Raised first so that the default cap can't affect the spin under test.
    rb->SetMaxAngularVelocity(10000.0f);
    rb->SetAngularVelocity(Vec3(0, 100, 0));
    StepPhysics(7);
    EXPECT_NEAR(rb->AngularVelocity().y, 100.0f, 1e-3f);
    // 100 rad/s turn the wheel by 2 radians in each step and by 14 in seven steps, more than two
    // full turns.
    const Quat expected = glm::angleAxis(100.0f * 0.02f * 7.0f, Vec3(0, 1, 0));
    // A quaternion and its negative describe the same rotation, so only the size of the dot
    // product counts.
    EXPECT_NEAR(std::abs(glm::dot(o->GetTransform().Rotation(), expected)), 1.0f, 1e-4f);

    // The default cap clips.
    GameObject* p = Object("Prop", Vec3(5, 0, 0));
    Rigidbody* prop = Body(p, false, false);
    prop->AddTorque(Vec3(0, 0, 1000), ForceMode::VelocityChange);
    StepPhysics(1);
    EXPECT_NEAR(glm::length(prop->AngularVelocity()), Rigidbody::kDefaultMaxAngularVelocity, 0.2f);
}

TEST_F(BodiesTest, SleepingFollowsTheThresholds) {
    // The settings are read, changed and written back so that the other values stay as they are.
    PhysicsSettings s = World().Settings();
    s.sleepTime = 0.5f;
    World().SetSettings(s);
    GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0));
    Box(ground, Vec3(20, 1, 20));
    GameObject* crate = Object("Crate", Vec3(0, 0.5f, 0));
    Box(crate);
    Rigidbody* rest = Body(crate);
    // A wheel coasting slowly (well above the thresholds, below Bullet's own defaults).
    GameObject* wheel = Object("Wheel", Vec3(10, 5, 0));
    Sphere(wheel);
    Rigidbody* coast = Body(wheel, false, false);
    coast->m_angularDrag = 0.0f;
    coast->SetAngularVelocity(Vec3(0, 0, 0.5f));
    // Two seconds are four times the sleep time, so a body below the thresholds has ample time to
    // fall asleep.
    StepPhysics(100);
    EXPECT_TRUE(rest->IsSleeping());
    EXPECT_FALSE(coast->IsSleeping());
    EXPECT_NEAR(coast->AngularVelocity().z, 0.5f, 1e-4f);
    rest->AddForce(Vec3(0, 1, 0), ForceMode::Impulse);  // a push wakes it
    EXPECT_FALSE(rest->IsSleeping());
    StepPhysics(1);
    EXPECT_FALSE(rest->IsSleeping());
    // The impulse gives 1 unit per second upward to a 1 kg crate, so one step lifts it by less
    // than 0.02.
    EXPECT_GT(crate->GetTransform().Position().y, 0.5f);
    // Sleep takes effect at once, without waiting for the sleep time.
    rest->Sleep();
    EXPECT_TRUE(rest->IsSleeping());

    // A kinematic body moving into a sleeping one wakes and pushes it.
    StepPhysics(50);
    ASSERT_TRUE(rest->IsSleeping());
    GameObject* pusher = Object("Pusher", Vec3(-3, 0.5f, 0));
    Box(pusher);
    Body(pusher, true);
    // The facing sides start 2 units apart, so at 0.1 per step the pusher arrives after about 20
    // steps and pushes for the other 20.
    for (int i = 0; i < 40; ++i) {
        pusher->GetTransform().Translate(Vec3(0.1f, 0, 0));
        StepPhysics(1);
    }
    EXPECT_GT(crate->GetTransform().Position().x, 0.3f);
}

TEST_F(BodiesTest, KinematicBodyFollowsItsParentAndPushesDynamicBodies) {
    GameObject* platform = Object("Platform", Vec3(0));
    GameObject* pusher = Object("Pusher", Vec3(-2, 0, 0), &platform->GetTransform());
    pusher->GetTransform().SetLocalPosition(Vec3(-2, 0, 0));
    Box(pusher);
    Body(pusher, true);
    GameObject* prop = Object("Prop", Vec3(0));
    Box(prop);
    Rigidbody* rb = Body(prop, false, false);
    for (int i = 0; i < 30; ++i) {
        // Only the parent is moved, so the kinematic body has to pick up its new pose through the
        // hierarchy. The boxes start 1 unit apart and meet after about 10 of the 30 steps.
        platform->GetTransform().Translate(Vec3(0.1f, 0, 0));
        StepPhysics(1);
    }
    EXPECT_GT(prop->GetTransform().Position().x, 0.5f);
    EXPECT_GT(rb->Velocity().x, 0.0f);
}

TEST_F(BodiesTest, FrozenAxesAndGravitySwitch) {
    GameObject* o = Object("O", Vec3(0));
    Rigidbody* rb = Body(o);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity(Vec3(1, 5, 0));
    StepPhysics(10);
    // Neither the upward velocity of 5 nor gravity may move the body along the frozen axis.
    EXPECT_NEAR(o->GetTransform().Position().y, 0.0f, 1e-6f);
    // The free axis still moves: 1 unit per second for 0.2 s.
    EXPECT_NEAR(o->GetTransform().Position().x, 0.2f, 1e-4f);
    rb->FreeAll();
    // With the axes free again, only the gravity switch can keep y at 0 in the next steps.
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(0));
    StepPhysics(10);
    EXPECT_NEAR(o->GetTransform().Position().y, 0.0f, 1e-6f);
    rb->SetUseGravity(true);
    StepPhysics(10);
    // At a gravity near 9.8, ten steps give about -1.96, so -1.5 leaves some room.
    EXPECT_LT(rb->Velocity().y, -1.5f);
}

TEST_F(BodiesTest, TransformWritesTeleportDynamicBodies) {
    GameObject* o = Object("O", Vec3(0));
    Rigidbody* rb = Body(o, false, false);
    rb->SetVelocity(Vec3(1, 0, 0));
    StepPhysics(5);
    rb->Teleport(Vec3(10, 0, 0), Quat(1, 0, 0, 0));
    StepPhysics(1);
    // The velocity survives the teleport: 10 plus one step of 1 * 0.02. The quaternion passed
    // above has w first and is the identity.
    EXPECT_NEAR(o->GetTransform().Position().x, 10.02f, 1e-4f);
}

TEST_F(BodiesTest, BadContentIsReportedAndReplaced) {
    GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0));
    Box(ground, Vec3(20, 1, 20));
    GameObject* heavy = Object("Heavy", Vec3(0, 3, 0));
    Sphere(heavy);
    Rigidbody* rb = Body(heavy);
    rb->m_mass = -5.0f;
    GameObject* pill = Object("Pill", Vec3(5, 0, 0));
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->m_radius = 0.0f;
    GameObject* nomesh = Object("NoMesh", Vec3(-5, 0, 0));
    nomesh->AddComponent<MeshCollider>();
    GameObject* unknown = Object("Unknown", Vec3(-8, 0, 0));
    unknown->AddComponent<MeshCollider>()->m_mesh = "../secrets";
    // A fall of 2.5 units takes about 0.7 s, so after 1.2 s the ball lies on the ground with its
    // centre one radius, 0.5, above y = 0.
    StepPhysics(60);
    EXPECT_TRUE(LoggedContaining("\"Heavy\": mass -5"));
    EXPECT_TRUE(LoggedContaining("\"Pill\": CapsuleCollider radius"));
    EXPECT_TRUE(LoggedContaining("\"NoMesh\": MeshCollider has no mesh"));
    EXPECT_TRUE(LoggedContaining("\"Unknown\": MeshCollider mesh \"../secrets\""));
    EXPECT_NEAR(heavy->GetTransform().Position().y, 0.5f, 0.05f);  // still a working body of 1 kg
    auto hit = Physics::Raycast(Vec3(5, 5, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    // The pill has no Rigidbody, yet its collider can be hit, with the replacement radius in place
    // of 0.
    EXPECT_EQ(hit->collider, capsule);
    EXPECT_NEAR(hit->distance, 5.0f - 1.0f, 1e-3f);  // radius 0.5, height 2
    auto below = Physics::Raycast(Vec3(-5, 5, 0), Vec3(0, -1, 0));  // straight through to the ground
    ASSERT_TRUE(below);
    EXPECT_EQ(below->collider->GetGameObject().Name(), "Ground");
}

TEST_F(BodiesTest, ComponentsAreDeclaredInContent) {
    for (const char* type : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
        ASSERT_NE(TypeRegistry::Find(type), nullptr) << type;
    GameObject* o = Object("O", Vec3(0));
    auto* rb = static_cast<Rigidbody*>(TypeRegistry::AddComponent(*o, "Rigidbody"));
    const TypeInfo* info = TypeRegistry::Find("Rigidbody");
    // The names in the array are combined into one set of flags.
    EXPECT_TRUE(info->SetField(*rb, "constraints", nlohmann::json::array({"FreezePositionX", "FreezeRotation"})));
    EXPECT_EQ(rb->Constraints().bits, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(info->SetField(*rb, "collisionDetection", "Continuous"));
    EXPECT_EQ(rb->CollisionDetection(), CollisionDetectionMode::Continuous);
    // An unknown name is refused through the return value.
    EXPECT_FALSE(info->SetField(*rb, "constraints", "FreezeEverything"));
    // Calls a method by its name, with the argument taken from a JSON value.
    EXPECT_TRUE(info->Call(*rb, "SetKinematic", true));
    EXPECT_TRUE(rb->IsKinematic());
}

}  // namespace
}  // namespace quill::test
