// Trigger and collision callbacks: the pair rules, enter/stay/exit per step, delivery and its skipping rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PhysicsFixture.h"

namespace quill::test {
namespace {

using ContactsTest = PhysicsFixture;

// One pass through a trigger: apart, inside, apart again. The lists are compared exactly, so a
// doubled event or a wrong order between the two receivers fails as well.
TEST_F(ContactsTest, KinematicCharacterInStaticTriggerGetsEnterStayExit) {
    GameObject* volume = Object("Volume", Vec3(0));
    Box(volume, Vec3(2.0f), true);
    Journal(volume);
    GameObject* hero = Object("Hero", Vec3(-5, 0, 0));
    Sphere(hero);
    Body(hero, true);
    Journal(hero);

    StepPhysics(2);
    EXPECT_TRUE(journal.empty());
    hero->GetTransform().SetPosition(Vec3(0, 0, 0));
    // The step that first finds the overlap reports the enter alone; stays begin with the next
    // step.
    StepPhysics(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume:TriggerEnter:Hero", "Hero:TriggerEnter:Volume"}));
    journal.clear();
    // One stay per step for each side.
    StepPhysics(3);
    EXPECT_EQ(Count("Volume:TriggerStay:Hero"), 3);
    EXPECT_EQ(Count("Hero:TriggerStay:Volume"), 3);
    journal.clear();
    hero->GetTransform().SetPosition(Vec3(5, 0, 0));
    // The second step would show a repeated exit or a late stay.
    StepPhysics(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Volume:TriggerExit:Hero", "Hero:TriggerExit:Volume"}));
}

// The wall spans x from 0 to 1 and so lies within the volume, yet without a Rigidbody on either
// object nothing is reported.
TEST_F(ContactsTest, TriggerPairsNeedABodyOnOneSide) {
    GameObject* volume = Object("Volume", Vec3(0));
    Box(volume, Vec3(2.0f), true);
    Journal(volume);
    GameObject* wall = Object("Wall", Vec3(0.5f, 0, 0));
    Box(wall);  // static, overlapping the static trigger: no pair
    StepPhysics(3);
    EXPECT_TRUE(journal.empty());
}

// Three ways of appearing inside a volume without crossing its border: the collider is turned back
// on, the object is activated again, or it is created there. Each must give a new enter.
TEST_F(ContactsTest, ColliderReenabledInsideAVolumeReportsEnterAgain) {
    GameObject* volume = Object("Volume", Vec3(0));
    Box(volume, Vec3(4.0f), true);
    Journal(volume);
    GameObject* hero = Object("Hero", Vec3(0));
    SphereCollider* col = Sphere(hero);
    Body(hero, true);
    StepPhysics(2);
    EXPECT_EQ(Count("Volume:TriggerEnter:Hero"), 1);
    journal.clear();
    col->SetEnabled(false);  // the ongoing pair is dropped without an exit
    StepPhysics(2);
    EXPECT_TRUE(journal.empty());
    col->SetEnabled(true);
    StepPhysics(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Volume:TriggerEnter:Hero"});
    journal.clear();
    // The journal is not cleared between the two steps, so the exact comparison also shows that
    // deactivating gave no exit.
    hero->SetActive(false);
    StepPhysics(1);
    hero->SetActive(true);
    StepPhysics(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Volume:TriggerEnter:Hero"});

    // Created inside: enter on the next step.
    journal.clear();
    // The first hero is still inside and reports its stays, so this counts one entry and does not
    // compare the whole journal.
    GameObject* late = Object("Late", Vec3(0.5f, 0, 0));
    Sphere(late);
    Body(late, true);
    StepPhysics(1);
    EXPECT_EQ(Count("Volume:TriggerEnter:Late"), 1);
}

// The volume is told first and destroys the coin from its callback. The coin listens too, but its
// own enter for the same pair must then be dropped.
TEST_F(ContactsTest, DestroyInsideATriggerCallbackSkipsTheDestroyedReceiver) {
    GameObject* volume = Object("Volume", Vec3(0));
    Box(volume, Vec3(2.0f), true);
    ContactJournal* vj = Journal(volume);
    GameObject* coin = Object("Coin", Vec3(0));
    Sphere(coin);
    Body(coin, true);
    Journal(coin);
    // The hook runs during delivery, while the coin's half of the pair is still to come.
    vj->onTriggerEnter = [this](Collider& other) { runtime->Destroy(other.GetGameObject()); };
    StepPhysics(1);
    EXPECT_EQ(journal, std::vector<std::string>{"Volume:TriggerEnter:Coin"});
    journal.clear();
    StepPhysics(3);
    EXPECT_TRUE(journal.empty());  // the coin was freed at the end of its frame; its pair went silently
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ContactsTest, AReceiverAddedByAnEarlierCallbackHearsTheRestOfTheStep) {
    // The crate rests on the ground with nobody listening; the pad's enter callback gives it a receiver, and the
    // crate's stay of that same step (stays come after enters) reaches it.
    Box(Object("Ground", Vec3(0, -0.5f, 0)), Vec3(20, 1, 20));
    // With its centre at 0.5 the crate stands exactly on the ground, whose top is at 0, so it is
    // in contact from the start.
    GameObject* crate = Object("Crate", Vec3(0, 0.5f, 0));
    Box(crate);
    Body(crate);
    GameObject* pad = Object("Pad", Vec3(6, 1, 0));
    Box(pad, Vec3(2.0f), true);
    // The journal is added to the crate in the middle of delivery, so receivers cannot be fixed
    // before the first callback runs.
    Journal(pad)->onTriggerEnter = [&](Collider&) { Journal(crate); };
    StepPhysics(3);
    EXPECT_TRUE(journal.empty());
    GameObject* walker = Object("Walker", Vec3(6, 1, 0));
    Sphere(walker, 0.3f);
    Body(walker, true);
    // The walker appears inside the pad and sets off the enter. The crate's contact is several
    // steps old by then, so its new receiver hears a stay and no enter.
    StepPhysics(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Pad:TriggerEnter:Walker", "Crate:CollisionStay:Ground"}));
}

// Looks down through its own object when it is disabled, as a component tidying up on destruction might.
class ProbeOnDisable : public Component {
public:
    // Optional: while it is null the probe still casts its ray but records nothing.
    std::string* seen = nullptr;
    void OnDisable() override {
        // Starts five units above the object, so the ray would meet the object's own collider
        // first if that were still there.
        auto hit = Physics::Raycast(GetTransform().Position() + Vec3(0, 5, 0), Vec3(0, -1, 0));
        if (seen) *seen = hit ? hit->collider->GetGameObject().Name() : "nothing";
    }
};

// The components are added as collider, probe, body, and the test depends on that order when they
// are torn down.
TEST_F(ContactsTest, AQueryWhileABodyIsTornDownSeesItWithoutTheCollidersAlreadyGone) {
    Box(Object("Ground", Vec3(0, -0.5f, 0)), Vec3(20, 1, 20));
    GameObject* crate = Object("Crate", Vec3(0, 0.5f, 0));
    Box(crate);
    auto* probe = crate->AddComponent<ProbeOnDisable>();
    Body(crate);
    StepPhysics(2);
    std::string seen;
    probe->seen = &seen;
    // The collider goes first, then the probe looks (through the body left without it), then the body goes.
    runtime->Destroy(*crate);
    StepPhysics(1);
    EXPECT_EQ(seen, "Ground");
    // One more step with the crate gone, to bring out errors from anything still referring to it.
    StepPhysics(1);
    EXPECT_EQ(ErrorCount(), 0);
    auto hit = Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().Name(), "Ground");
}

// Ten moves of 0.3 take the mover from x = -3 to the middle of the wall, so it overlaps deeply. A
// kinematic body against a static collider still gives no collision events, for either side.
TEST_F(ContactsTest, KinematicAgainstStaticReportsNoCollision) {
    GameObject* wall = Object("Wall", Vec3(0));
    Box(wall);
    Journal(wall);
    GameObject* mover = Object("Mover", Vec3(-3, 0, 0));
    Box(mover);
    Body(mover, true);
    Journal(mover);
    for (int i = 0; i < 10; ++i) {
        mover->GetTransform().Translate(Vec3(0.3f, 0, 0));
        StepPhysics(1);
    }
    EXPECT_TRUE(journal.empty());
}

// The crate's underside starts half a unit above the ground, so it lands at about 3 units per
// second. That makes the enter a real impact with a measurable relative velocity.
TEST_F(ContactsTest, DynamicBodyOnGroundStartsStaysAndEndsWithNormalsTowardTheReceiver) {
    GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0));
    Box(ground, Vec3(20, 1, 20));
    ContactJournal* gj = Journal(ground);
    GameObject* crate = Object("Crate", Vec3(0, 1.0f, 0));
    Box(crate);
    Rigidbody* rb = Body(crate);
    ContactJournal* cj = Journal(crate);
    StepPhysics(40);
    EXPECT_EQ(Count("Crate:CollisionEnter:Ground"), 1);
    EXPECT_EQ(Count("Ground:CollisionEnter:Crate"), 1);
    // A loose bound, since part of the 40 steps goes into the fall.
    EXPECT_GT(Count("Crate:CollisionStay:Ground"), 10);
    ASSERT_FALSE(cj->collisions.empty());
    const Collision& first = cj->collisions.front();
    EXPECT_EQ(first.gameObject, ground);
    // The ground has a collider but no Rigidbody, so the crate is given null here.
    EXPECT_EQ(first.rigidbody, nullptr);
    ASSERT_FALSE(first.contacts.empty());
    EXPECT_GT(first.contacts[0].normal.y, 0.9f);             // from the ground up toward the crate
    // The same contact seen from the other side: each receiver gets the normal pointing toward
    // itself, so the sign flips.
    EXPECT_LT(gj->collisions.front().contacts[0].normal.y, -0.9f);  // from the crate down toward the ground
    EXPECT_GT(glm::length(first.relativeVelocity), 1.0f);    // it was falling when it hit
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);

    journal.clear();
    // The crate does not move, so the exit comes from the change of kind alone.
    rb->SetKinematic(true);  // kinematic against static: the pair ends
    StepPhysics(1);
    EXPECT_EQ(Count("Crate:CollisionExit:Ground"), 1);
}

// Turning the floor into a trigger during contact ends the collision and starts a trigger pair
// within one step, the exit first.
TEST_F(ContactsTest, TriggerFlagFlippedAtRunTime) {
    GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0));
    BoxCollider* floor = Box(ground, Vec3(20, 1, 20));
    Journal(ground);
    GameObject* crate = Object("Crate", Vec3(0, 0.5f, 0));
    Box(crate);
    Body(crate);
    StepPhysics(5);
    EXPECT_EQ(Count("Ground:CollisionEnter:Crate"), 1);
    journal.clear();
    floor->SetTrigger(true);
    StepPhysics(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Ground:CollisionExit:Crate", "Ground:TriggerEnter:Crate"}));
    StepPhysics(60);
    EXPECT_LT(crate->GetTransform().Position().y, -1.0f);  // falls through the trigger
    // The floor reaches down to y = -1, so the exit comes once the crate has fallen right through
    // it.
    EXPECT_EQ(Count("Ground:TriggerExit:Crate"), 1);
}

TEST_F(ContactsTest, FrozenBodyKeepsReportingStayAndNeverSleeps) {
    PhysicsSettings s = World().Settings();
    // Shortened so that a resting body would have time to fall asleep within the 100 steps; with a
    // long sleep time the check on sleeping would prove little.
    s.sleepTime = 0.1f;
    World().SetSettings(s);
    GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0));
    Box(ground, Vec3(20, 1, 20));
    // The underside is at -0.01, just inside the ground, so contact exists from the first step
    // although the frozen body cannot fall onto it.
    GameObject* post = Object("Post", Vec3(0, 0.49f, 0));
    Box(post);
    Rigidbody* rb = Body(post);
    rb->FreezeAll();
    Journal(post);
    StepPhysics(100);
    EXPECT_EQ(Count("Post:CollisionEnter:Ground"), 1);
    // One enter and 99 stays account for each of the 100 steps.
    EXPECT_EQ(Count("Post:CollisionStay:Ground"), 99);
    EXPECT_FALSE(rb->IsSleeping());
    // The solver must not push the frozen body out of its slight overlap either.
    EXPECT_NEAR(post->GetTransform().Position().y, 0.49f, 1e-5f);
}

// The body sits on the car and the collider on its child. A contact of the wheel is reported to
// the object with the collider and to the one with the body.
TEST_F(ContactsTest, ChildCollidersFormOneBodyAndDeliverToBothObjects) {
    GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0));
    Box(ground, Vec3(20, 1, 20));
    GameObject* car = Object("Car", Vec3(0, 2, 0));
    Body(car);
    Journal(car);
    GameObject* wheel = Object("Wheel", Vec3(0, -0.5f, 0), &car->GetTransform());
    wheel->GetTransform().SetLocalPosition(Vec3(0, -0.5f, 0));
    Sphere(wheel, 0.5f);
    Journal(wheel);
    StepPhysics(60);
    EXPECT_EQ(Count("Wheel:CollisionEnter:Ground"), 1);
    EXPECT_EQ(Count("Car:CollisionEnter:Ground"), 1);
    // The wheel's centre rests at its radius, 0.5, and the car is 0.5 above that.
    EXPECT_NEAR(car->GetTransform().Position().y, 1.0f, 0.05f);  // the wheel holds the car up
}

// The pair is set as (8, 10) and read back as (10, 8): the order of the layers must not matter.
TEST_F(ContactsTest, DisabledLayerPairsDoNotTouch) {
    World().SetLayerCollision(8, 10, false);
    EXPECT_FALSE(World().LayersCollide(10, 8));
    GameObject* ground = Object("Ground", Vec3(0, -0.5f, 0));
    ground->SetLayer(8);
    Box(ground, Vec3(20, 1, 20));
    GameObject* ghost = Object("Ghost", Vec3(0, 1, 0));
    ghost->SetLayer(10);
    Sphere(ghost);
    Body(ghost);
    Journal(ghost);
    StepPhysics(50);
    EXPECT_TRUE(journal.empty());
    EXPECT_LT(ghost->GetTransform().Position().y, -1.0f);  // fell through
}

// Events belong to steps, not frames. A scale of 0 gives frames without steps, so even an existing
// overlap stays unreported; a scale of 10 gives ten steps in one frame, seen as one enter and nine
// stays.
TEST_F(ContactsTest, TimeScaleDecidesTheNumberOfSteps) {
    GameObject* volume = Object("Volume", Vec3(0));
    Box(volume, Vec3(2.0f), true);
    Journal(volume);
    GameObject* hero = Object("Hero", Vec3(0));
    Sphere(hero);
    Body(hero, true);
    Time::SetTimeScale(0.0);
    uint64_t before = World().StepCount();
    StepPhysics(5);
    EXPECT_EQ(World().StepCount(), before);
    EXPECT_TRUE(journal.empty());
    Time::SetTimeScale(10.0);
    StepPhysics(1);
    EXPECT_EQ(World().StepCount(), before + 10);
    EXPECT_EQ(Count("Volume:TriggerEnter:Hero"), 1);
    EXPECT_EQ(Count("Volume:TriggerStay:Hero"), 9);
}

}  // namespace
}  // namespace quill::test

namespace quill::test {
namespace {

// The file mixes good entries with two mistakes. Loading returns false, yet the valid gravity and
// the valid layer pair are applied, and each mistake is logged by name or index.
TEST_F(ContactsTest, SettingsFileDisablesLayerPairsAndNamesItsMistakes) {
    const auto file = std::filesystem::temp_directory_path() / "quill_physics_settings_test.json";
    {
        // The inner scope closes the stream, so the text is on disk before it is loaded.
        std::ofstream out(file);
        out << R"({"gravity": [0, -5, 0], "sleepTime": "long", "ignoreLayerCollisions": [[8, 10], ["NoSuchLayer", 1]]})";
    }
    EXPECT_FALSE(World().LoadSettings(file));
    std::filesystem::remove(file);
    EXPECT_FALSE(World().LayersCollide(8, 10));
    EXPECT_TRUE(World().LayersCollide(8, 9));
    EXPECT_EQ(World().Settings().gravity.y, -5.0f);
    // The wrongly typed value is ignored and the default remains.
    EXPECT_EQ(World().Settings().sleepTime, 2.0f);
    EXPECT_TRUE(LoggedContaining("\"sleepTime\" must be a number"));
    EXPECT_TRUE(LoggedContaining("ignoreLayerCollisions[1]"));
    EXPECT_TRUE(World().LoadSettings(file));  // a missing file keeps the defaults
}

// A parser that recurses per level could exhaust the stack on input like this, so the depth has to
// be checked beforehand.
TEST_F(ContactsTest, ADeeplyNestedSettingsFileIsRefusedBeforeItIsParsed) {
    const auto file = std::filesystem::temp_directory_path() / "quill_physics_deep_settings_test.json";
    {
        std::ofstream out(file);
        // The brackets balance, so it is the depth of 100000 and not broken syntax that gets the
        // file refused.
        out << R"({"gravity": )" << std::string(100000, '[') << std::string(100000, ']') << "}";
    }
    EXPECT_FALSE(World().LoadSettings(file));
    std::filesystem::remove(file);
    EXPECT_TRUE(LoggedContaining("nested deeper than"));
    EXPECT_EQ(World().Settings().gravity.y, -9.81f);  // the defaults stay
}

}  // namespace
}  // namespace quill::test
