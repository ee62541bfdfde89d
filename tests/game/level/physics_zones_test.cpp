// Zones and kicks that move things on the small walking level: push zones (once per object, character only,
// after a revive), velocity zones, kicks on enable and on collision, the one-time impact sound, scrolling
// materials and lines drawn through moving points.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/character/WalkerFixture.h"
#include "game/level/AddAngularForceOnCollision.h"
#include "game/level/AddForceOnEnable.h"
#include "game/level/ChangeVelocityOnArea.h"
#include "game/level/LineRendererThroughTransforms.h"
#include "game/level/MaterialOffsetOverTime.h"
#include "game/level/PlayAudioOnCollision.h"
#include "game/level/PushObjectsOnArea.h"

namespace game::test {
namespace {

// Drives level components that push, kick, scroll or play a sound, and reads the result from
// transforms, bodies, audio sources and materials. Each test stores a scene builder in
// m_extraScene; Load() runs it, so the Refs captured by the lambda are usable only after that
// call. Prop and Zone create the objects inside the builder, and PhysicsSteps or Step then
// advances the game. Props stay clear of gravity unless a test asks for it, so that a measured
// movement can be put down to the component under test.
class PhysicsZonesTest : public WalkerFixture {
protected:
    // A floating prop at `at` (no gravity), with a body and `colliders` spheres.
    quill::GameObject* Prop(const std::string& name, quill::Vec3 at, int colliders = 1, bool gravity = false) {
        // Several spheres sit on one body, 0.1 apart with radius 0.2, so they overlap and enter a
        // zone together. A component that counts colliders instead of objects would then act
        // twice.
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetPosition(at);
        auto* rb = o->AddComponent<quill::Rigidbody>();
        rb->m_useGravity = gravity;
        for (int i = 0; i < colliders; ++i) {
            auto* s = o->AddComponent<quill::SphereCollider>();
            s->m_radius = 0.2f;
            s->m_center = quill::Vec3(0.1f * i, 0.0f, 0.0f);
        }
        return o;
    }
    template <class T>
    T* Zone(const std::string& name, quill::Vec3 centre, quill::Vec3 size) {
        // The box is already a trigger of its final size when the tested component is added, so
        // that component finds its volume ready.
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetPosition(centre);
        auto* box = o->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = size;
        return o->AddComponent<T>();
    }
    void PhysicsSteps(int n) {
        auto* world = quill::PhysicsWorld::Of(*runtime);
        // Counts the world's own steps, not frames, because a frame need not contain exactly one
        // physics step. Frames run until the target is reached, so a frame that makes several
        // steps can pass it.
        const uint64_t until = world->StepCount() + n;
        while (world->StepCount() < until) Step(1, kDt);
    }
};

// Runs the same scene twice, first with the zone open to every object and then to the character
// alone. The scene is rebuilt by each Load(), so the second run does not start from displaced
// positions.
TEST_F(PhysicsZonesTest, APushZoneMovesEachObjectOncePerFrameAndOnlyTheCharacterWhenAsked) {
    for (bool onlyPlayer : {false, true}) {
        quill::Ref<PushObjectsOnArea> zone;
        quill::Ref<quill::GameObject> twoColliders, ignored;
        m_extraScene = [&] {
            zone = Zone<PushObjectsOnArea>("Belt", quill::Vec3(0, 0.5f, 0), quill::Vec3(4.0f, 1.0f, 4.0f));
            zone.Get()->m_pushForce = quill::Vec3(0, 0, 0.6f);
            zone.Get()->m_onlyAffectPlayer = onlyPlayer;
            twoColliders = Prop("Pair", quill::Vec3(1.0f, 0.5f, 0.0f), 2);
            ignored = Prop("Ignored", quill::Vec3(-1.0f, 0.5f, 0.0f));
            zone.Get()->m_ignoreObjects = {ignored};
        };
        Load();
        // The expectation below has room for the push and nothing else, so the character's turning
        // speeds are set to zero before play starts.
        Player()->m_initialRotationSpeed = 0.0f;
        Player()->m_currentMaxRotationSpeed = 0.0f;
        Player()->m_rotationSpeedAddPerQuickTap = 0.0f;
        StartPlay();
        // Gives the zone time to register what overlaps it. The start positions are sampled
        // afterwards, so pushes received while settling do not count.
        PhysicsSteps(2);
        const quill::Vec3 pair = twoColliders.Get()->GetTransform().Position();
        const quill::Vec3 character = Position();
        Step(10, kDt);
        // The push is a speed, scaled by frame time: at 1/60 s a frame, ten frames at 0.6 give
        // 0.1. Pushing the pair once per collider would give 0.2, far outside the tolerance of
        // 0.001.
        const float tenFrames = 0.6f * 10.0f * static_cast<float>(kDt);
        EXPECT_NEAR(twoColliders.Get()->GetTransform().Position().z - pair.z, onlyPlayer ? 0.0f : tenFrames, 1e-3f)
            << "two colliders, pushed once; only player " << onlyPlayer;
        EXPECT_NEAR(Position().z - character.z, tenFrames, 1e-3f) << "only player " << onlyPlayer;
        // Compared with its starting z of 0, not with a sample taken after settling, so a push
        // during the first steps would show up too.
        EXPECT_NEAR(ignored.Get()->GetTransform().Position().z, 0.0f, 1e-3f);
    }
}

// Follows the zone's set of held objects through a revive: filled by the overlap, emptied by the
// event, and filled again once physics reports the character anew.
TEST_F(PhysicsZonesTest, ARevivedCharacterIsPushedOnlyOnceTheZoneTakesItInAgain) {
    quill::Ref<PushObjectsOnArea> zone;
    m_extraScene = [&] {
        zone = Zone<PushObjectsOnArea>("Belt", quill::Vec3(0, 0.5f, 0), quill::Vec3(4.0f, 1.0f, 4.0f));
        zone.Get()->m_pushForce = quill::Vec3(0, 0, 0.6f);
    };
    Load();
    StartPlay();
    PhysicsSteps(2);
    // No prop is built here, so the single entry is the character, however many colliders it has
    // in the zone.
    ASSERT_EQ(zone.Get()->m_objectsInArea.size(), 1u);
    // The revive turns the character's colliders off: their pairs end silently; the event empties the set.
    Manager()->GameState = GameState::WaitingForStart;
    Step(1, kDt);
    GameManager::OnRevive.Raise();
    EXPECT_TRUE(zone.Get()->m_objectsInArea.empty());
    // Five frames of pushing would move the character by 0.6 * 5 / 60 = 0.05, so a tolerance of
    // 0.0001 separates held from released.
    const quill::Vec3 at = Position();
    Step(5, kDt);
    EXPECT_NEAR(Position().z, at.z, 1e-4f) << "the zone pushes in every state, but no longer holds the character";
    Manager()->GameState = GameState::Ingame;
    PhysicsSteps(2);
    // Exactly one entry again: re-entry must neither be missed nor leave a duplicate.
    EXPECT_EQ(zone.Get()->m_objectsInArea.size(), 1u);
}

TEST_F(PhysicsZonesTest, AVelocityZoneSetsTheVelocityOfEnteringBodiesUnlessIgnored) {
    quill::Ref<ChangeVelocityOnArea> zone;
    quill::Ref<quill::GameObject> prop, ignored;
    m_extraScene = [&] {
        // The zone reaches from x = 9 to 11, so both props start inside it. Their centres are 0.5
        // apart with radius 0.2, which leaves a gap of 0.1 and keeps them from knocking each
        // other.
        zone = Zone<ChangeVelocityOnArea>("Gust", quill::Vec3(10, 0.5f, 0), quill::Vec3(2.0f));
        zone.Get()->m_velocity = quill::Vec3(0, 0, 4.0f);
        prop = Prop("Prop", quill::Vec3(10, 0.5f, 0));
        ignored = Prop("Ignored", quill::Vec3(10.5f, 0.5f, 0));
        zone.Get()->m_ignoreObjects = {ignored};
    };
    Load();
    // One step is enough for the overlap to be reported. StartPlay is not called, so the zone has
    // to work before play begins.
    PhysicsSteps(1);
    EXPECT_NEAR(prop.Get()->GetComponent<quill::Rigidbody>()->Velocity().z, 4.0f, 1e-3f);
    EXPECT_NEAR(ignored.Get()->GetComponent<quill::Rigidbody>()->Velocity().z, 0.0f, 1e-3f);
}

TEST_F(PhysicsZonesTest, AKickOnEnableFollowsTheObjectsAxesOrARandomDirection) {
    quill::Ref<AddForceOnEnable> kick;
    m_extraScene = [&] {
        quill::GameObject* o = Prop("Lid", quill::Vec3(10, 0.5f, 0));
        o->GetTransform().SetEulerAngles(quill::Vec3(0, 90, 0));
        // Switched off before the component is added, so the kick waits until its fields are
        // filled and the test activates the object.
        o->SetActive(false);
        kick = o->AddComponent<AddForceOnEnable>();
        kick.Get()->m_rigidBody = o->GetComponent<quill::Rigidbody>();
        kick.Get()->m_forceDirection = quill::Vec3(0, 0, 1);
        kick.Get()->m_forceStrength = 2.0f;  // mass 1: a velocity of 2
    };
    Load();
    quill::GameObject& lid = kick.Get()->GetGameObject();
    quill::Rigidbody& rb = *lid.GetComponent<quill::Rigidbody>();
    // The velocity is read straight after activation with no step between, so the kick must take
    // effect within this call.
    lid.SetActive(true);
    EXPECT_NEAR(rb.Velocity().x, 2.0f, 1e-4f) << "local forward turned by 90 degrees is world right";
    EXPECT_NEAR(rb.Velocity().z, 0.0f, 1e-4f);

    lid.SetActive(false);
    // Clears the first kick while the object is off; otherwise its velocity of 2 would be mixed
    // into the random one.
    rb.SetVelocity(quill::Vec3(0.0f));
    kick.Get()->m_AddRandomForce = true;
    lid.SetActive(true);
    const quill::Vec3 v = rb.Velocity();
    EXPECT_GT(glm::length(v), 0.0f);
    // The strength bounds each axis separately, not the length: (2, 2, 2) would pass although it
    // is about 3.46 long.
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(v[axis]), 2.0f + 1e-4f);
}

// Drops the same cup on two slabs that differ in their tag alone and tells the cases apart by spin
// about z.
TEST_F(PhysicsZonesTest, APropLandingOnGroundGetsNoKickAndOnAnythingElseOne) {
    for (bool onGround : {true, false}) {
        quill::Ref<quill::GameObject> cup;
        m_extraScene = [&] {
            quill::GameObject* slab = Ground("Slab", quill::Vec3(10, 0, 0), quill::Vec3(2, 0.5f, 2), onGround ? "Ground" : "Untagged");
            (void)slab;
            cup = Prop("Cup", quill::Vec3(10, 0.5f, 0), 1, true);
            cup.Get()->AddComponent<AddAngularForceOnCollision>();
        };
        Load();
        PhysicsSteps(30);
        const quill::Rigidbody& rb = *cup.Get()->GetComponent<quill::Rigidbody>();
        // An ordinary landing may cause a little spin, so the check is not for zero. The wide gap
        // between 1 and 10 keeps the two outcomes distinct, and the absolute value accepts a kick
        // in either direction.
        if (onGround) EXPECT_LT(std::abs(rb.AngularVelocity().z), 1.0f);
        else EXPECT_GT(std::abs(rb.AngularVelocity().z), 10.0f);
    }
}

TEST_F(PhysicsZonesTest, TheImpactSoundComponentGoesAfterItsFirstCollision) {
    quill::Ref<PlayAudioOnCollision> sound;
    m_extraScene = [&] {
        // Built with the scene and kept out of the objects that survive a load, so the manager
        // does not carry over into later scenes.
        quill::GameObject::Create("Audio")->AddComponent<AudioManager>()->m_dontDestroyOnLoad = false;
        quill::GameObject* cup = Prop("Cup", quill::Vec3(10, 0.5f, 0), 1, true);
        sound = cup->AddComponent<PlayAudioOnCollision>();
        sound.Get()->m_audio.Clip = quill::SoundRef("Pop");
        // Two landings start in the same step: the floor and a second slab under the other half.
        Ground("Slab", quill::Vec3(10.2f, 0, 0), quill::Vec3(0.4f, 0.5f, 2));
        // The slabs meet at x = 10, right below the cup's centre, which is what makes both
        // contacts begin together.
        Ground("Slab2", quill::Vec3(9.8f, 0, 0), quill::Vec3(0.4f, 0.5f, 2));
    };
    Load();
    PhysicsSteps(40);
    EXPECT_FALSE(sound) << "removed at the end of the frame of its first collision";
    int pops = 0;
    // Goes by the clip a source holds, not by whether it is playing, since the short sound may
    // have ended within the 40 steps.
    for (const quill::AudioSource* source : runtime->FindAll<quill::AudioSource>(true)) pops += source->clip.Name() == "Pop";
    EXPECT_EQ(pops, 1) << "two collisions starting in one step play once";
}

TEST_F(PhysicsZonesTest, AMaterialScrollsItsOwnCopyAndALineFollowsItsPoints) {
    quill::Ref<quill::MeshRenderer> belt, other;
    quill::Ref<quill::LineRenderer> rope;
    quill::Ref<quill::GameObject> end;
    m_extraScene = [&] {
        auto* b = quill::GameObject::Create("Belt")->AddComponent<quill::MeshRenderer>();
        belt = b;
        b->GetGameObject().AddComponent<MaterialOffsetOverTime>()->m_speed = 0.5f;
        auto* o = quill::GameObject::Create("Other")->AddComponent<quill::MeshRenderer>();
        // Both renderers start from one material, so scrolling written to the shared one would
        // show on Other as well.
        o->material = b->material;  // shared, as copies of one asset are
        other = o;
        quill::GameObject* start = quill::GameObject::Create("Start");
        start->GetTransform().SetPosition(quill::Vec3(1, 2, 3));
        end = quill::GameObject::Create("End");
        quill::GameObject* r = quill::GameObject::Create("Rope");
        rope = r->AddComponent<quill::LineRenderer>();
        // The order of the points gives the line's indices: Start is position 0 and End is
        // position 1.
        r->AddComponent<LineRendererThroughTransforms>()->m_points = {start, end};
    };
    Load();
    Seconds(1.0);
    // At 0.5 per second, one second scrolls y by 0.5. The tolerance of 0.02 is worth a little over
    // two frames of about 0.0083 each.
    EXPECT_NEAR(belt.Get()->MaterialInstance().textureOffset.y, 0.5f, 0.02f);
    EXPECT_EQ(belt.Get()->MaterialInstance().textureOffset.x, 0.0f);
    EXPECT_EQ(other.Get()->SharedMaterial().textureOffset.y, 0.0f) << "the shared material stays";

    ASSERT_EQ(rope.Get()->PositionCount(), 2);
    EXPECT_EQ(rope.Get()->GetPosition(0), quill::Vec3(1, 2, 3));
    end.Get()->GetTransform().SetPosition(quill::Vec3(4, 0, 0));
    // The line copies its points during a frame, so a moved transform shows after the next one.
    Step(1, kDt);
    EXPECT_EQ(rope.Get()->GetPosition(1), quill::Vec3(4, 0, 0));
    runtime->Destroy(*end.Get());
    // Two frames, so that the line updates at least once with the point gone even if removal waits
    // for the end of the first.
    Step(2, kDt);
    EXPECT_EQ(rope.Get()->GetPosition(1), quill::Vec3(4, 0, 0)) << "a gone point keeps its last place";
}

}  // namespace
}  // namespace game::test
