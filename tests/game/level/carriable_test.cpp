// Carried items on the small walking level: the pickup and who may make it, the carry above the character, the
// highlight, the delivery through a listed identifier, and an item that disappears while carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/LogOnCall.h"
#include "game/character/WalkerFixture.h"
#include "game/level/CarriableObject.h"
#include "game/level/TriggerEvent.h"
#include "game/level/TriggerableObject.h"

namespace game::test {
namespace {

// Builds items into the walking level, lets the character run into them through real physics
// steps, and checks the state of both sides of a carry. The constructor sets the scene builder,
// which runs at Load and fills m_first and m_second, so a test that wants other items or places
// changes them before Load. After it the usual order is StandStill, StartPlay, then PhysicsSteps
// until the triggers have reported. Carry records arrive through the trace sink as JSON and are
// read back with Carries.
class CarriableTest : public WalkerFixture {
protected:
    CarriableTest() {
        quill::Trace::SetSink([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        m_extraScene = [this] {
            m_first = Item("Lid", quill::Vec3(0.0f, 0.5f, 0.0f), 3);
            m_second = Item("Cheese", m_secondAt, 4);
        };
    }
    // The sink is shared and its lambda holds this fixture. It has to go before the members are
    // destroyed, or a later trace line would be pushed into a dead vector.
    ~CarriableTest() override { quill::Trace::SetSink({}); }

    // An item as the content builds one: kinematic body, trigger sphere, identifier, a pedestal to hide, a
    // highlight and a callback on carry.
    CarriableObject* Item(const std::string& name, quill::Vec3 at, int id) {
        // The item's parts depend on each other: the trigger sphere reports the character, the
        // identifier lets a TriggerEvent recognise the item, and the pedestal is an object of its
        // own, so it can be hidden without hiding the item.
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetPosition(at);
        auto* rb = o->AddComponent<quill::Rigidbody>();
        rb->m_isKinematic = true;
        rb->m_useGravity = false;
        auto* sphere = o->AddComponent<quill::SphereCollider>();
        sphere->m_isTrigger = true;
        sphere->m_radius = 0.3f;
        o->AddComponent<TriggerableObject>()->m_identifierIndex = id;
        auto* item = o->AddComponent<CarriableObject>();
        item->m_carryOffset = quill::Vec3(0.0f, 1.6f, 0.0f);
        item->m_hideObjects = {quill::GameObject::Create(name + "Pedestal")};
        auto* highlight = quill::GameObject::Create(name + "Highlight", &o->GetTransform())->AddComponent<quill::ParticleSystem>();
        // Off at the start, so a playing highlight in a test was started by the test or by the
        // item.
        highlight->playOnAwake = false;
        item->m_highlightParticle = highlight;
        auto* logger = quill::GameObject::Create(name + "Log")->AddComponent<quill::LogOnCall>();
        item->m_customEventOnCarry.Add(*logger, "Write", "carried");
        return item;
    }
    // With all turning speeds at zero the character doesn't turn by itself, which keeps it near
    // the items. Call it after Load, as it writes to the loaded level's player.
    void StandStill() {
        Player()->m_initialRotationSpeed = 0.0f;
        Player()->m_currentMaxRotationSpeed = 0.0f;
        Player()->m_rotationSpeedAddPerQuickTap = 0.0f;
    }
    void PhysicsSteps(int n) {
        auto* world = quill::PhysicsWorld::Of(*runtime);
        // Counts physics steps, not frames, because one frame need not run exactly one step and
        // triggers are reported by the physics. The loop ends only when the count is reached, so
        // the world must be stepping.
        const uint64_t until = world->StepCount() + n;
        while (world->StepCount() < until) Step(1, kDt);
    }
    std::vector<std::string> Carries() const {
        std::vector<std::string> out;
        // Missing keys read as empty strings, so records of other kinds are passed over. The order
        // of the trace is kept, which lets a test compare the whole sequence.
        for (const auto& j : trace)
            if (j.value("event", "") == "carry") out.push_back(j.value("item", "") + " " + j.value("state", ""));
        return out;
    }
    CarriableObject* First() const { return m_first.Get(); }
    CarriableObject* Second() const { return m_second.Get(); }

    // Read when the scene is built, so a change after Load moves nothing. The default is far
    // outside the reach of the first item's 0.3 sphere.
    quill::Vec3 m_secondAt{5.0f, 0.5f, 5.0f};
    quill::Ref<CarriableObject> m_first, m_second;
    std::vector<nlohmann::json> trace;
};

TEST_F(CarriableTest, WalkingIntoAnItemPicksItUpWithEverythingThatComesWithIt) {
    Load();
    StandStill();
    quill::GameObject* pedestal = First()->m_hideObjects[0].Get();
    // Weak: the highlight is removed once the item is picked up.
    const quill::Ref<quill::GameObject> highlight = &First()->m_highlightParticle.Get()->GetGameObject();
    Seconds(0.5);
    EXPECT_FALSE(First()->m_activated) << "nothing is picked up before play";
    StartPlay();
    PhysicsSteps(2);

    ASSERT_TRUE(First()->m_activated);
    EXPECT_EQ(Player()->CarryObject.Get(), First());
    EXPECT_TRUE(Player()->CarriesObject());
    EXPECT_FALSE(pedestal->ActiveSelf());
    // The removal may be complete, still pending, or visible only through the item's emptied
    // reference; each counts as removed.
    EXPECT_TRUE(!highlight || highlight.Get()->IsDestroyPending() || !First()->m_highlightParticle);
    EXPECT_EQ(First()->GetTransform().LocalScale(), quill::Vec3(0.5f));
    EXPECT_TRUE(Logged("LogOnCall LidLog: carried"));
    EXPECT_EQ(Carries(), std::vector<std::string>{"Lid picked"});
    // Height is left out here because the carried item bobs; only x and z must match the
    // character.
    const quill::Vec3 item = First()->GetTransform().Position();
    EXPECT_NEAR(item.x, Position().x, 1e-4f);
    EXPECT_NEAR(item.z, Position().z, 1e-4f);
}

TEST_F(CarriableTest, ASecondItemStaysWhileOneIsCarriedAndItsHighlightStops) {
    m_secondAt = quill::Vec3(0.3f, 0.5f, 0.0f);  // entered in the same step as the first
    Load();
    StandStill();
    // Started by hand, since playOnAwake is off; otherwise the check that it stops would pass
    // without anything having stopped.
    Second()->m_highlightParticle.Get()->Play();
    StartPlay();
    PhysicsSteps(3);
    EXPECT_EQ(Player()->CarryObject.Get(), First());
    EXPECT_FALSE(Second()->m_activated);
    EXPECT_EQ(Second()->GetTransform().LocalScale(), quill::Vec3(1.0f));
    Step(1, kDt);
    EXPECT_FALSE(Second()->m_highlightParticle.Get()->IsPlaying()) << "no highlight while something is carried";

    Player()->EndCarry();
    Step(2, kDt);
    EXPECT_TRUE(Second()->m_highlightParticle.Get()->IsPlaying()) << "highlighted again once nothing is carried";
    EXPECT_FALSE(Second()->m_activated) << "standing inside isn't entering";
}

TEST_F(CarriableTest, APickupOutsidePlayOrOfAnUnpickableItemDoesNothing) {
    Load();
    // Called directly, without a trigger, to show that the method itself refuses outside play and
    // leaves scale, pedestal and carry flag as they were.
    First()->StartCarry();  // waiting for the first touch
    EXPECT_FALSE(First()->m_activated);
    EXPECT_EQ(First()->GetTransform().LocalScale(), quill::Vec3(1.0f));
    EXPECT_TRUE(First()->m_hideObjects[0].Get()->ActiveSelf());
    EXPECT_FALSE(Player()->IsCarryingObject);

    // Made unpickable while the character stands inside: becoming pickable again isn't an entry.
    Load();
    First()->SetPickable(false);
    StandStill();
    StartPlay();
    // The entry takes place in these steps, while the item is unpickable, and is used up without a
    // pickup.
    PhysicsSteps(3);
    EXPECT_FALSE(First()->m_activated);
    First()->SetPickable(true);
    PhysicsSteps(3);
    EXPECT_FALSE(First()->m_activated);
    // Two units away is outside the 0.3 sphere. The steps here let the physics register the exit;
    // without it the return would not be a new entry.
    Player()->GetTransform().SetPosition(quill::Vec3(2.0f, 0.0f, 0.0f));
    PhysicsSteps(2);
    Player()->GetTransform().SetPosition(quill::Vec3(0.0f, 0.0f, 0.0f));
    PhysicsSteps(2);
    EXPECT_TRUE(First()->m_activated) << "entered again";
}

TEST_F(CarriableTest, TheCarriedItemBobsHalfItsHoverHeightAboveAndBelowItsCarryHeight) {
    Load();
    StandStill();
    StartPlay();
    PhysicsSteps(2);
    ASSERT_TRUE(First()->m_activated);
    // Start values far out of range make the first sample replace both.
    float low = 1e9f, high = -1e9f;
    for (int frame = 0; frame < 7 * 60; ++frame) {  // more than one period of 2 pi seconds
        Step(1, kDt);
        // Measured from the character's current height plus the carry offset of 1.6, so the
        // character's own movement doesn't count. The item should range from 1.1 to 2.1 above the
        // character.
        const float above = First()->GetTransform().Position().y - (Position().y + 1.6f);
        low = std::min(low, above);
        high = std::max(high, above);
    }
    EXPECT_NEAR(high, 0.5f, 1e-3f);
    EXPECT_NEAR(low, -0.5f, 1e-3f);
}

TEST_F(CarriableTest, TheCarriedItemsTriggerDeliversItThroughItsIdentifier) {
    quill::Ref<TriggerEvent> delivery;
    m_extraScene = [&] {
        // This builder replaces the default one, so there is no second item and Second() stays
        // null in this test.
        m_first = Item("Lid", quill::Vec3(0.0f, 0.5f, 0.0f), 3);
        quill::GameObject* point = quill::GameObject::Create("Delivery");
        point->GetTransform().SetPosition(quill::Vec3(20.0f, 1.5f, 0.0f));
        auto* box = point->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = quill::Vec3(1.0f, 3.0f, 1.0f);
        auto* e = point->AddComponent<TriggerEvent>();
        // With the player excluded, only the identifier 3 of the carried Lid can set off the
        // event.
        e->m_triggerableByPlayer = false;
        e->m_triggerableObjectIdentifiers = {3};
        e->m_customEvents.resize(1);
        delivery = e;
    };
    Load();
    // Bound after Load, when there is a player to call. The chain is then: the item enters the
    // box, the event calls EndCarry, and the item ends its carry and is removed.
    delivery.Get()->m_customEvents[0].Add(*Player(), "EndCarry");
    StandStill();
    StartPlay();
    PhysicsSteps(2);
    ASSERT_TRUE(Player()->CarriesObject());
    // The delivery point comes to the character (the character is no trigger of it; the item is).
    delivery.Get()->GetTransform().SetPosition(Position() + quill::Vec3(0.0f, 1.5f, 0.0f));
    // The box is 3 high and centred 1.5 above the character, so it spans 0 to 3 and holds the item
    // at any point of its bob. The two frames after the physics steps leave time for the removal.
    PhysicsSteps(3);
    Step(2, kDt);
    EXPECT_TRUE(delivery.Get()->m_activated);
    EXPECT_FALSE(Player()->IsCarryingObject);
    EXPECT_FALSE(m_first) << "the delivered item removes itself";
    EXPECT_EQ(Carries(), (std::vector<std::string>{"Lid picked", "Lid ended"}));
}

TEST_F(CarriableTest, AnItemRemovedWhileCarriedCountsAsNothingCarried) {
    Load();
    StandStill();
    StartPlay();
    PhysicsSteps(2);
    ASSERT_TRUE(Player()->IsCarryingObject);
    runtime->Destroy(First()->GetGameObject());  // not through EndCarry
    Step(1, kDt);
    // Asks CarriesObject, not the plain IsCarryingObject flag, since the item vanished without
    // anyone ending the carry.
    EXPECT_FALSE(Player()->CarriesObject());

    // Another item can be picked up, and ending that carry leaves nothing carried.
    Second()->GetTransform().SetPosition(Position() + quill::Vec3(0.0f, 0.5f, 0.0f));
    PhysicsSteps(2);
    EXPECT_EQ(Player()->CarryObject.Get(), Second());
    Player()->EndCarry();
    EXPECT_FALSE(Player()->IsCarryingObject);
    EXPECT_FALSE(Player()->CarryObject);

    // Ending a carry whose item is gone clears the flags too.
    Player()->IsCarryingObject = true;
    Player()->EndCarry();
    EXPECT_FALSE(Player()->IsCarryingObject);
}

}  // namespace
}  // namespace game::test
