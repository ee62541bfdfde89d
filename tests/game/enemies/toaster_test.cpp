// The rail toaster beside the small walking level: switched on and off by its initializer's object, sliding
// towards the character clamped at its stoppers, aiming only while the character is between them (never along a
// zero direction), and toast that is harmless after its first contact.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/character/WalkerFixture.h"
#include "game/enemies/ToastShootable.h"
#include "game/enemies/ToasterInitializer.h"
#include "game/enemies/ToasterRailsEnemy.h"

namespace game::test {
namespace {

// Puts a toaster on a rail between two stoppers and plays its animation events by hand through a
// GenericAnimationProxy. The scene callback reads m_left and m_right when Load runs, so a test
// sets them first, then loads, then calls SwitchOn. The Refs are filled anew by that callback,
// which lets one test load several rails in turn. The last test needs no toaster and drops a piece
// of toast of its own.
class ToasterTest : public WalkerFixture {
protected:
    ToasterTest() {
        m_extraScene = [this] {
            quill::GameObject* o = quill::GameObject::Create("Toaster");
            body = quill::GameObject::Create("Body", &o->GetTransform());
            body.Get()->GetTransform().SetPosition({m_left, 1.0f, 8.0f});
            nose = quill::GameObject::Create("Nose", &body.Get()->GetTransform());
            nose.Get()->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
            // No clips are attached here, so the tests call this proxy's actions themselves:
            // OnAction001 ends the turn-on, OnAction002 ends the pre-attack and shoots.
            quill::GameObject::Create("Proxy", &o->GetTransform())->AddComponent<GenericAnimationProxy>();
            quill::GameObject* left = quill::GameObject::Create("Left");
            left->GetTransform().SetPosition({m_left, 1.0f, 8.0f});
            quill::GameObject* right = quill::GameObject::Create("Right");
            right->GetTransform().SetPosition({m_right, 1.0f, 8.0f});
            toaster = o->AddComponent<ToasterRailsEnemy>();
            ToasterRailsEnemy& t = *toaster.Get();
            t.toaster = body;
            t.weaponNose = nose;
            t.leftStopper = left;
            t.rightStopper = right;
            // The long delay keeps the toaster from starting an attack of its own during the few
            // seconds a test plays.
            t.delayBetweenAttacks = 100.0f;
            t.m_moveSmoothing = 5.0f;
            quill::GameObject* sw = quill::GameObject::Create("Switch", &o->GetTransform());
            // Deactivated before the initializer is added, so that its activation in SwitchOn is
            // the first one the toaster sees.
            sw->SetActive(false);
            sw->AddComponent<ToasterInitializer>()->toasterScript = toaster;
            initializer = sw;
        };
    }
    // Switches the toaster on as its turn-on clip's end keyframe would.
    void SwitchOn() {
        initializer.Get()->SetActive(true);
        toaster.Get()->GetGameObject().GetComponentInChildren<GenericAnimationProxy>()->OnAction001();
    }
    quill::Vec3 BodyAt() { return body.Get()->GetTransform().Position(); }

    float m_left = -1.0f, m_right = 1.0f;
    quill::Ref<ToasterRailsEnemy> toaster;
    quill::Ref<quill::GameObject> body, nose, initializer;
};

TEST_F(ToasterTest, ItSlidesTowardsTheCharacterClampedAtItsStoppersAndAimsOnlyBetweenThem) {
    struct Case {
        float left, right;
        bool aims;
        // The body starts at the left stopper. A rail from -1 to 1 contains the character, so the
        // body slides to the character's x. A rail from 2 to 4 does not, so x 0 is clamped to 2
        // and the nose keeps its rotation.
        float endX;  // where it comes to rest (the character stands near x 0)
    } cases[] = {{-1.0f, 1.0f, true, 0.0f}, {2.0f, 4.0f, false, 2.0f}};
    for (const Case& c : cases) {
        m_left = c.left;
        m_right = c.right;
        Load();
        const quill::Quat before = nose.Get()->GetTransform().Rotation();
        SwitchOn();
        ASSERT_TRUE(toaster.Get()->hasBeenInitialized);
        Seconds(3.0);
        // The character's own x is added only where the body can reach it; in the clamped case the
        // stopper alone decides.
        EXPECT_NEAR(BodyAt().x, c.endX + (c.aims ? Position().x : 0.0f), 0.05f) << c.left;
        EXPECT_FLOAT_EQ(BodyAt().y, 1.0f);
        const quill::Quat after = nose.Get()->GetTransform().Rotation();
        // Two equal rotations give a dot product of 1 or -1, as q and -q are the same rotation,
        // hence the absolute value. Below 0.9999 means the nose has turned by more than about 1.6
        // degrees.
        EXPECT_EQ(std::abs(glm::dot(before, after)) < 0.9999f, c.aims) << c.left;
        // Needed on its own: a comparison with NaN is false, so a broken rotation would pass the
        // check above in the case that does not aim.
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(std::isnan(after[i]));
    }
}

TEST_F(ToasterTest, DeactivatingTheSwitchShutsItDownAndOnlyAfterItWasOn) {
    Load();
    EXPECT_FALSE(toaster.Get()->hasBeenInitialized);
    SwitchOn();
    initializer.Get()->SetActive(false);
    EXPECT_FALSE(toaster.Get()->hasBeenInitialized);
    // The body is still away from the character's x here, so a toaster that kept running would
    // move during the next second.
    const float x = BodyAt().x;
    Seconds(1.0);
    EXPECT_FLOAT_EQ(BodyAt().x, x) << "a switched-off toaster stays";
}

TEST_F(ToasterTest, TheEndOfThePreAttackClipShootsToastFromTheMuzzle) {
    Load();
    toaster.Get()->toastPrefab = quill::TemplateRef("Enemy_Toast");
    SwitchOn();
    // A non-zero time makes the reset by the shot visible.
    toaster.Get()->time = 5.0f;
    toaster.Get()->GetGameObject().GetComponentInChildren<GenericAnimationProxy>()->OnAction002();
    EXPECT_EQ(toaster.Get()->time, 0.0f);
    const std::vector<ToastShootable*> toast = runtime->FindAll<ToastShootable>();
    ASSERT_EQ(toast.size(), 1u);
    // No step has run since the shot, so the toast must still be at the muzzle although it already
    // has its velocity.
    EXPECT_LT(glm::distance(toast[0]->GetTransform().Position(), nose.Get()->GetTransform().Position()), 1e-3f);
    ASSERT_NE(toast[0]->deathScript.Get(), nullptr) << "deadly until its first contact";
    EXPECT_GT(glm::length(toast[0]->toastShootableRigid.Get()->Velocity()), 1.0f);
}

TEST_F(ToasterTest, ToastIsHarmlessAfterItsFirstContactAndGoesAway) {
    Load();
    quill::GameObject* toast = quill::GameObject::Create("Toast");
    toast->GetTransform().SetPosition({2.0f, 1.0f, 2.0f});
    auto* rb = toast->AddComponent<quill::Rigidbody>();
    rb->m_useGravity = true;
    toast->AddComponent<quill::SphereCollider>()->m_radius = 0.15f;
    quill::GameObject* deadly = quill::GameObject::Create("Deadly", &toast->GetTransform());
    auto* trigger = deadly->AddComponent<quill::SphereCollider>();
    trigger->m_isTrigger = true;
    trigger->m_radius = 0.3f;
    deadly->AddComponent<DeathObject>();
    auto* shootable = toast->AddComponent<ToastShootable>();
    // With the floor at y 0 the ball falls 0.85 units, which takes about 0.4 s, so the contact
    // lies well inside this second.
    Seconds(1.0);
    EXPECT_TRUE(shootable->hasCollided);
    // Only the deadly component is gone; its object stays until the whole toast is removed.
    EXPECT_EQ(deadly->GetComponent<DeathObject>(), nullptr);
    // Brings the total to 3.5 s, just past a contact at about 0.4 s plus the 3 s the toast
    // remains.
    Seconds(2.5);
    EXPECT_TRUE(runtime->FindAll<ToastShootable>().empty()) << "removed 3 s after its contact";
}

}  // namespace
}  // namespace game::test
