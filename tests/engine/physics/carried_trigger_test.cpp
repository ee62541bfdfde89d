// A carried item's trigger (a kinematic body moved by its pose) entering a delivery trigger without a body: the
// trigger-trigger pair that deliveries rely on, and what turning the item's collider off does to it.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace quill::test {
namespace {

using CarriedTriggerTest = PhysicsFixture;

TEST_F(CarriedTriggerTest, AKinematicTriggerEntersStaysInAndLeavesAStaticTrigger) {
    GameObject* delivery = Object("Delivery", Vec3(0));
    Box(delivery, Vec3(1.0f, 3.0f, 1.0f), true);
    Journal(delivery);
    GameObject* item = Object("Item", Vec3(-4, 0, 0));
    SphereCollider* trigger = Sphere(item, 0.3f, true);
    Body(item, true, false);
    Journal(item);

    StepPhysics(2);
    EXPECT_TRUE(journal.empty());
    item->GetTransform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    StepPhysics(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Delivery:TriggerEnter:Item", "Item:TriggerEnter:Delivery",
                                                 "Delivery:TriggerStay:Item", "Item:TriggerStay:Delivery"}));
    journal.clear();
    trigger->SetEnabled(false);  // dropped silently
    StepPhysics(2);
    EXPECT_TRUE(journal.empty());
    trigger->SetEnabled(true);
    item->GetTransform().SetPosition(Vec3(4, 0, 0));
    StepPhysics(2);
    EXPECT_TRUE(journal.empty()) << "re-enabled outside: no pair, so no exit either";
}

TEST_F(CarriedTriggerTest, TwoTriggersWithoutABodyNeverPair) {
    GameObject* delivery = Object("Delivery", Vec3(0));
    Box(delivery, Vec3(2.0f), true);
    Journal(delivery);
    GameObject* item = Object("Item", Vec3(0));
    Sphere(item, 0.3f, true);
    StepPhysics(3);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace quill::test
