// The toy cars of walking levels: the follower's drive to its end and its place after a revive, the killer car
// shown by the character and put back by a revive, the animated car's move sound on its first action.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioManager.h"
#include "game/racing/CarFollower.h"
#include "game/racing/CarKiller.h"
#include "game/racing/RcCarGeneric.h"
#include "../character/WalkerFixture.h"

namespace game::test {
namespace {

class WalkingCarPropsTest : public WalkerFixture {};

// The car covers 10 units a second along z from -10, so half a second of driving brings it to
// about -5. A revive during the drive moves it 30 units behind the character and the drive goes on
// from there; once the end at z 5 is passed, a revive no longer moves it.
TEST_F(WalkingCarPropsTest, TheFollowerDrivesToItsEndAndARevivePutsItBehindTheCharacterUntilThen) {
    CarFollower* follower = nullptr;
    // Has to be set before Load(), which runs it; the pointer it fills in is used right after.
    m_extraScene = [&] {
        quill::GameObject* car = quill::GameObject::Create("ToyCar");
        car->GetTransform().SetPosition({1.0f, 0.0f, -10.0f});
        follower = car->AddComponent<CarFollower>();
        follower->m_movingObject = car;
        follower->m_speed = 10.0f;
        follower->m_endDistance = 5.0f;
    };
    Load();
    // A reference to the live transform, so the checks below read the current place without
    // fetching it again.
    const quill::Transform& car = follower->GetTransform();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(car.Position().z, -10.0f) << "still until a level event starts it";
    follower->Initialize();
    Seconds(0.5);
    // The tolerance is a little over one frame of travel, 10 / 60 = 0.167.
    EXPECT_NEAR(car.Position().z, -5.0f, 0.2f);
    GameManager::OnRevive.Raise();
    const quill::Vec3 walker = Position();
    EXPECT_NEAR(glm::distance(car.Position(), walker - quill::Vec3(0, 0, 30)), 0.0f, 1e-4f);
    // Four seconds are 40 units of travel, enough to get from 30 behind the character to z 5 as
    // long as the character stands no further back than z -5.
    Seconds(4.0);
    EXPECT_TRUE(follower->m_isFinished);
    EXPECT_GE(car.Position().z, 5.0f);
    // The end is noticed after the step that crosses it, so the car may overshoot by up to one
    // frame of travel.
    EXPECT_LT(car.Position().z, 5.0f + 10.0f / 60.0f + 1e-3f);
    const quill::Vec3 end = car.Position();
    GameManager::OnRevive.Raise();
    Seconds(0.5);
    EXPECT_EQ(car.Position(), end) << "a finished follower stays";
}

TEST_F(WalkingCarPropsTest, TheKillerCarShowsOnTheCharactersEntryAndARevivePutsItBack) {
    CarKiller* killer = nullptr;
    quill::GameObject* hitter = nullptr;
    m_extraScene = [&] {
        quill::GameObject* zone = quill::GameObject::Create("Killer");
        zone->GetTransform().SetPosition({20.0f, 1.0f, 0.0f});
        auto* box = zone->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = quill::Vec3(2.0f);
        quill::GameObject* car = quill::GameObject::Create("Car", &zone->GetTransform());
        // Hidden from the start, so that being active later can come from the killer alone.
        car->SetActive(false);
        killer = zone->AddComponent<CarKiller>();
        killer->m_car = car;
        hitter = quill::GameObject::Create("Someone");
        hitter->GetTransform().SetPosition({-20.0f, 1.0f, 0.0f});
        // Kinematic, so the body stays where Teleport puts it instead of falling between the
        // steps.
        hitter->AddComponent<quill::Rigidbody>()->m_isKinematic = true;
        hitter->AddComponent<quill::BoxCollider>();
    };
    Load();
    auto* rb = hitter->GetComponent<quill::Rigidbody>();
    // The untagged pass comes first: the car still being hidden after it shows that the tag
    // decides, not the contact. The check is made after the hitter has left again, so for the
    // character it also shows that leaving the zone does not hide the car.
    for (const char* tag : {"Untagged", "Player"}) {
        hitter->SetTag(tag);
        rb->Teleport({20.0f, 1.0f, 0.0f}, quill::Quat(1, 0, 0, 0));
        Step(2, kDt);
        // Moving out again makes the next pass a fresh entry rather than a continued overlap.
        rb->Teleport({-20.0f, 1.0f, 0.0f}, quill::Quat(1, 0, 0, 0));
        Step(2, kDt);
        EXPECT_EQ(killer->m_car.Get()->ActiveSelf(), std::string(tag) == "Player") << tag;
    }
    killer->GetTransform().SetPosition({25.0f, 1.0f, 0.0f});  // where its animation took it
    GameManager::OnRevive.Raise();
    EXPECT_FALSE(killer->m_car.Get()->ActiveSelf());
    // The killer's own object goes back to the place it had when the level was loaded, x 20, not
    // to where it was moved.
    EXPECT_EQ(killer->GetTransform().Position(), quill::Vec3(20.0f, 1.0f, 0.0f));
}

TEST_F(WalkingCarPropsTest, TheAnimatedCarSoundsOnItsFirstActionOnlyWhileEnabled) {
    RcCarGeneric* rc = nullptr;
    GenericAnimationProxy* proxy = nullptr;
    m_extraScene = [&] {
        quill::GameObject::Create("Audio")->AddComponent<AudioManager>()->m_dontDestroyOnLoad = false;
        quill::GameObject* car = quill::GameObject::Create("RcCar");
        proxy = car->AddComponent<GenericAnimationProxy>();
        rc = car->AddComponent<RcCarGeneric>();
        rc->m_animProxy = proxy;
        rc->rcCar = car;
        rc->rcSoundBeginMove.Clip = quill::SoundRef("Pop");
    };
    Load();
    // Counts the sources that play the clip directly below the car, so a sound started anywhere
    // else is not taken for the car's own. The bool of the condition adds 0 or 1.
    auto sounding = [this, &rc] {
        int n = 0;
        for (const quill::AudioSource* s : runtime->FindAll<quill::AudioSource>(true))
            n += s->clip.Name() == "Pop" && s->IsPlaying() && s->GetTransform().Parent() == &rc->GetTransform();
        return n;
    };
    // The second action comes first, while nothing sounds yet, to show that it starts nothing.
    proxy->OnAction002();
    EXPECT_EQ(sounding(), 0);
    proxy->OnAction001();
    EXPECT_EQ(sounding(), 1);
    rc->SetEnabled(false);
    proxy->OnAction001();
    // No frame has passed, so the first sound still counts; a second one from the disabled car
    // would make it 2.
    EXPECT_EQ(sounding(), 1);
}

}  // namespace
}  // namespace game::test
