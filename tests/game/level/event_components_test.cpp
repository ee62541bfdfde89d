// The single-action event components, the proxies and the small desynchronising components on the small
// walking level: what each Activate reaches (the explosion only bodies with their own collider), which contacts
// and notifications the proxies pass on, and the first-frame draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/LogOnCall.h"
#include "game/character/WalkerFixture.h"
#include "game/level/ActionProxy.h"
#include "game/level/DelayedCustomEvent.h"
#include "game/level/DestroyableObject.h"
#include "game/level/EventDestroyObject.h"
#include "game/level/EventPhysicExplosion.h"
#include "game/level/EventPlayParticles.h"
#include "game/level/EventSpawnObject.h"
#include "game/level/GenericAnimationProxy.h"
#include "game/level/OnCollisionProxy.h"
#include "game/level/OptionalObject.h"
#include "game/level/RandomAnimationStartTime.h"
#include "game/level/SetAnimationStartTime.h"
#include "game/level/TriggerableObject.h"
#include "game/level/VariateAnimationSpeed.h"

namespace game::test {
namespace {

// Tests build their event components by hand after Load() and observe them through object state or
// through lines a logger writes. The logger stands in for whatever a scene would wire to a custom
// event.
class EventComponentsTest : public WalkerFixture {
protected:
    EventComponentsTest() {
        // Set as a scene hook because objects can't be made before the scene is loaded; m_logger
        // is therefore unset until Load() has run. A test that assigns its own hook replaces this
        // one and has no logger.
        m_extraScene = [this] { m_logger = quill::GameObject::Create("Logger")->AddComponent<quill::LogOnCall>(); };
    }

    // Compares whole lines, so "on" doesn't match a longer text. The log is never cleared here,
    // which makes the result a running total for the test.
    int Count(const std::string& text) const {
        const std::string line = "LogOnCall Logger: " + text;
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const quill::test::LogLine& l) { return l.text == line; }));
    }

    // Without gravity a body that the blast doesn't reach keeps a velocity of exactly zero, which
    // the comparisons below rely on.
    quill::Rigidbody* Body(quill::GameObject& o) {
        auto* body = o.AddComponent<quill::Rigidbody>();
        body->SetUseGravity(false);
        return body;
    }

    quill::Ref<quill::LogOnCall> m_logger;
};

TEST_F(EventComponentsTest, AnExplosionPushesOnlyBodiesWithTheirOwnColliderInsideItsRadius) {
    Load();
    auto place = [](const char* name, quill::Vec3 at) {
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetPosition(at);
        return o;
    };
    const quill::Vec3 centre(0.0f, 5.0f, 20.0f);  // away from the floor and the character
    // One unit from the centre along x, at the same height, so the push has no vertical part of
    // its own.
    quill::GameObject* own = place("Own", centre + quill::Vec3(1, 0, 0));
    own->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(0.4f);
    quill::Rigidbody* ownBody = Body(*own);
    quill::GameObject* parent = place("Parent", centre + quill::Vec3(-1, 0, 0));
    quill::Rigidbody* parentBody = Body(*parent);
    // The parent's body is as near as the first one, at one unit, but the collider sits on the
    // child. Distance therefore can't be what spares it.
    quill::GameObject* child = quill::GameObject::Create("Child", &parent->GetTransform());
    child->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(0.4f);
    // Four units away with a half size of 0.2: its nearest face is at 3.8, outside the radius of
    // 3.
    quill::GameObject* far = place("Far", centre + quill::Vec3(0, 0, 4));
    far->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(0.4f);
    quill::Rigidbody* farBody = Body(*far);
    // A collider inside the radius with no body at all. Nothing is asserted about it; the blast
    // merely has to get past it.
    place("Plain", centre + quill::Vec3(0, 1, 0))->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(0.4f);
    auto* blast = place("Blast", centre)->AddComponent<EventPhysicExplosion>();
    // The default radius is part of the setup: the distances above are chosen around 3.
    EXPECT_EQ(blast->m_radius, 3.0f);
    EXPECT_EQ(blast->m_force, 100.0f);
    Step(1, kDt);

    blast->Activate();
    Step(2, kDt);
    EXPECT_GT(ownBody->Velocity().x, 0.1f) << "pushed away from the centre";
    // The body is level with the centre, so any vertical speed would have to come from an added
    // lift.
    EXPECT_NEAR(ownBody->Velocity().y, 0.0f, 1e-4f) << "no upward lift";
    EXPECT_EQ(parentBody->Velocity(), quill::Vec3(0.0f)) << "its collider is on a child";
    EXPECT_EQ(farBody->Velocity(), quill::Vec3(0.0f)) << "outside the radius";
}

TEST_F(EventComponentsTest, DestroyAndDelayedEventsWaitTheirOwnTime) {
    Load();
    quill::GameObject* crate = quill::GameObject::Create("Crate");
    // The reference turns false once the object is destroyed, which the plain pointer could not
    // show.
    quill::Ref<quill::GameObject> crateRef(crate);
    auto* destroyer = quill::GameObject::Create("Destroyer")->AddComponent<EventDestroyObject>();
    // The empty entry has to be skipped without keeping the crate from being destroyed.
    destroyer->m_objects = {crate, nullptr};
    destroyer->m_delay = 0.5f;
    auto* delayed = quill::GameObject::Create("Delayed")->AddComponent<DelayedCustomEvent>();
    delayed->m_delayBeforeEvent = 0.5f;
    delayed->m_customEventOnCarry.Add(*m_logger.Get(), "Write", "later");

    destroyer->Activate();
    delayed->Activate();
    Seconds(0.3);
    // The first activation is due at 0.5 s and this one at 0.3 + 0.5 = 0.8 s. The checks at 0.6 s
    // and 0.9 s therefore see one line and then two; a restart would still show none at 0.6 s.
    delayed->Activate();  // its own wait, not a restart
    EXPECT_TRUE(crateRef);
    Seconds(0.3);
    EXPECT_FALSE(crateRef);
    EXPECT_EQ(Count("later"), 1);
    Seconds(0.3);
    EXPECT_EQ(Count("later"), 2);
}

TEST_F(EventComponentsTest, ASpawnIsAnUnrotatedCopyAtTheMarkerPlusTheOffset) {
    Load();
    quill::GameObject* marker = quill::GameObject::Create("Marker");
    marker->GetTransform().SetPosition(quill::Vec3(1, 2, 3));
    // The marker is turned so that a copy taking over its rotation would fail the identity check
    // below.
    marker->GetTransform().SetEulerAngles(quill::Vec3(0, 90, 0));
    auto* spawn = quill::GameObject::Create("Spawner")->AddComponent<EventSpawnObject>();
    spawn->m_spawnObject = quill::TemplateRef("Level_FloorTile");
    spawn->m_spawnPos = marker;
    spawn->m_spawnOffset = quill::Vec3(0, 1, 0);
    spawn->Activate();
    quill::GameObject* copy = runtime->ActiveScene().Find("Level_FloorTile");
    ASSERT_NE(copy, nullptr);
    // Marker (1, 2, 3) plus offset (0, 1, 0) gives (1, 3, 3).
    EXPECT_EQ(copy->GetTransform().Position(), quill::Vec3(1, 3, 3));
    EXPECT_EQ(copy->GetTransform().Rotation(), quill::Quat(1, 0, 0, 0));

    // The template is still set here, so the message can only be about the missing position.
    spawn->m_spawnPos = nullptr;
    spawn->Activate();
    EXPECT_TRUE(LoggedContaining("Couldn't find the spawn position of EventSpawnObject"));
    // Now both are missing, and the template is still reported.
    spawn->m_spawnObject = quill::TemplateRef();
    spawn->Activate();
    EXPECT_TRUE(LoggedContaining("Couldn't find the template of EventSpawnObject on \"Spawner\""));
}

TEST_F(EventComponentsTest, AnActionProxyRelaysTheBreakOfItsBreakable) {
    Load();
    quill::GameObject* vase = quill::GameObject::Create("Vase");
    auto* breakable = vase->AddComponent<DestroyableObject>();
    quill::GameObject* shards = quill::GameObject::Create("Shards");
    // Both objects start in the state opposite to the one expected after the break, so each check
    // needs an actual change.
    shards->SetActive(false);
    quill::GameObject* whole = quill::GameObject::Create("Whole");
    auto* proxy = vase->AddComponent<ActionProxy>();
    proxy->m_showObjects = {shards};
    proxy->m_hideObjects = {whole};
    proxy->m_customEvents.Add(*m_logger.Get(), "Write", "broken");
    proxy->SetEnabled(false);  // the subscription is made when it is enabled
    proxy->SetEnabled(true);
    // The test never assigns dObj: the proxy finds the breakable on its own object. Fatal, since
    // everything below depends on that link.
    ASSERT_EQ(proxy->dObj.Get(), breakable);

    breakable->OnDestroy.Raise();
    EXPECT_TRUE(shards->ActiveSelf());
    EXPECT_FALSE(whole->ActiveSelf());
    EXPECT_EQ(Count("broken"), 1);
    // A second raise with the proxy disabled must not add to the total, so the count stays at one.
    proxy->SetEnabled(false);
    breakable->OnDestroy.Raise();
    EXPECT_EQ(Count("broken"), 1) << "unsubscribed while disabled";
}

TEST_F(EventComponentsTest, TheGenericProxyRaisesItsNotificationsAndInvokesItsLists) {
    Load();
    auto* proxy = quill::GameObject::Create("Arm")->AddComponent<GenericAnimationProxy>();
    // One counter per notification. The middle one gets no subscriber, so calling OnAction002
    // exercises a raise with nobody listening.
    int heard[3] = {0, 0, 0};
    auto c1 = proxy->OnAction01.Subscribe([&] { ++heard[0]; });
    auto c3 = proxy->OnAction03.Subscribe([&] { ++heard[2]; });
    proxy->OnAction001();
    proxy->OnAction002();  // nobody listens: nothing happens
    proxy->OnAction003();
    proxy->OnAction003();
    EXPECT_EQ(heard[0], 1);
    EXPECT_EQ(heard[1], 0);
    EXPECT_EQ(heard[2], 2);
    proxy->CustomEvent02.Add(*m_logger.Get(), "Write", "two");
    // The first list is empty and the second holds one call, so the single "two" line can only
    // come from the second method.
    proxy->OnCustomEvent001();
    proxy->OnCustomEvent002();
    EXPECT_EQ(Count("two"), 1);
}

TEST_F(EventComponentsTest, TheCollisionProxyFiltersByKind) {
    Load();
    auto* proxy = quill::GameObject::Create("Boss")->AddComponent<OnCollisionProxy>();
    // The index that the cases below compare with: "Two" matches it, "Five" carries a different
    // one, and "Plain" and "Tagged" have no identifier at all.
    proxy->m_identifierIndex = 2;
    auto* tagged = quill::GameObject::Create("Tagged");
    tagged->SetTag("Player");
    auto* two = quill::GameObject::Create("Two");
    two->AddComponent<TriggerableObject>()->m_identifierIndex = 2;
    auto* five = quill::GameObject::Create("Five");
    five->AddComponent<TriggerableObject>()->m_identifierIndex = 5;
    auto* plain = quill::GameObject::Create("Plain");
    using Type = OnCollisionProxy::TriggerType;
    // Any lets everything through, Player goes by the tag, and IdentifierIndex needs a
    // TriggerableObject whose index equals the proxy's. With index 2, "Two" passes and "Five"
    // doesn't; the player's tag is no substitute for an identifier.
    struct Case {
        Type type;
        quill::GameObject* object;
        bool expected;
    } cases[] = {
        {Type::Any, plain, true},           {Type::Any, tagged, true},         {Type::Player, tagged, true},
        {Type::Player, two, false},         {Type::IdentifierIndex, two, true}, {Type::IdentifierIndex, five, false},
        {Type::IdentifierIndex, plain, false}, {Type::IdentifierIndex, tagged, false},
    };
    for (const Case& c : cases) {
        // ShouldTrigger reads the type at the time of the call, so one proxy serves all cases.
        proxy->m_triggerType = c.type;
        EXPECT_EQ(proxy->ShouldTrigger(c.object), c.expected) << static_cast<int>(c.type) << " " << c.object->Name();
    }
}

TEST_F(EventComponentsTest, TheCollisionProxyForwardsTheWalkersEntryToSubscribers) {
    quill::GameObject* volume = nullptr;
    // Replaces the fixture's hook. The volume exists only once Load() has run it, so the pointer
    // is read after that.
    m_extraScene = [&] {
        volume = quill::GameObject::Create("Volume");
        auto* box = volume->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = quill::Vec3(2.0f);
        volume->AddComponent<OnCollisionProxy>()->m_triggerType = OnCollisionProxy::TriggerType::Player;
    };
    Load();
    std::vector<std::string> entered;
    // Subscribed before play starts, so that the very first entry is not missed.
    auto connection = volume->GetComponent<OnCollisionProxy>()->OnTrigger.Subscribe(
        [&](quill::Collider& other) { entered.push_back(other.GetGameObject().Name()); });
    StartPlay();
    Step(2, kDt);
    ASSERT_FALSE(entered.empty()) << "the walker's colliders come on with play";
    // The Player filter must keep the floor's collider out. all_of is true for an empty list,
    // which is why the list is checked first.
    EXPECT_TRUE(std::all_of(entered.begin(), entered.end(), [](const std::string& n) { return n != "Floor"; }));
}

TEST_F(EventComponentsTest, ParticlesPlayAndOptionalObjectsArePresentInAboutHalfThePlays) {
    Load();
    auto* sparks = quill::GameObject::Create("Sparks")->AddComponent<quill::ParticleSystem>();
    // Otherwise the system could be playing on its own and the check would prove nothing about
    // Activate.
    sparks->playOnAwake = false;
    auto* play = quill::GameObject::Create("Play")->AddComponent<EventPlayParticles>();
    // The empty entry must be passed over.
    play->m_particles = {sparks, nullptr};
    play->Activate();
    EXPECT_TRUE(sparks->IsPlaying());

    int present = 0;
    // Forty independent draws at even odds average 20, with a standard deviation of about 3.2. The
    // limits accept 9 to 31, so a fair draw falls outside them only very rarely, while odds far
    // from one half fail.
    for (int i = 0; i < 40; ++i) {
        quill::GameObject* o = quill::GameObject::Create("Optional");
        o->AddComponent<OptionalObject>();
        // The draw is made on the object's first frame, so each object needs one before it is
        // counted.
        Step(1, kDt);
        present += o->ActiveSelf() ? 1 : 0;
    }
    EXPECT_GT(present, 8);
    EXPECT_LT(present, 32);
}

TEST_F(EventComponentsTest, AnimationsAreDesynchronisedOnTheirFirstFrame) {
    Load();
    auto animated = [](const char* name) {
        auto* anim = quill::GameObject::Create(name)->AddComponent<quill::Animation>();
        anim->SetDefaultClip(quill::ClipRef("Example_Bob"));
        return anim;
    };
    quill::Animation* fixed = animated("Fixed");
    // The offset is a fraction of the clip's length, not seconds: the check below expects 0.25
    // times the length.
    fixed->GetGameObject().AddComponent<SetAnimationStartTime>()->m_offset = 0.25f;
    quill::Animation* random = animated("Random");
    random->GetGameObject().AddComponent<RandomAnimationStartTime>();
    quill::Animation* fast = animated("Fast");
    auto* variate = fast->GetGameObject().AddComponent<VariateAnimationSpeed>();
    // Base 2 with a variation of 0.5 gives a speed from 1.5 to 2.5, the range checked below.
    variate->m_baseSpeed = 2.0f;
    variate->m_variation = 0.5f;
    // No Animation on this object: the component has to log that and go on.
    quill::GameObject::Create("Bare")->AddComponent<SetAnimationStartTime>();
    Step(1, kDt);

    ASSERT_NE(fixed->DefaultState(), nullptr);
    const float length = fixed->DefaultState()->Length();
    ASSERT_GT(length, 0.0f);
    // One frame of playback has gone by since the first-frame call.
    EXPECT_NEAR(fixed->DefaultState()->Time(), 0.25f * length, 2 * kDt);
    EXPECT_GE(random->DefaultState()->Time(), 0.0f);
    // The draw may land anywhere in the clip, and the frame played since then can carry the time a
    // little past its end.
    EXPECT_LE(random->DefaultState()->Time(), length + 2 * kDt);
    const float speed = fast->DefaultState()->Speed();
    EXPECT_GE(speed, 1.5f);
    EXPECT_LE(speed, 2.5f);
    EXPECT_TRUE(LoggedContaining("Couldn't find the default clip of the Animation on \"Bare\""));
    // An explicit speed is applied as given, without the variation, and within the call.
    variate->SetSpeed(0.5f);
    EXPECT_EQ(fast->DefaultState()->Speed(), 0.5f);
}

}  // namespace
}  // namespace game::test
