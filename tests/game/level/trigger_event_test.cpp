// Trigger events on the small walking level: who may fire them, when their timed steps act, how often they
// run, how far they move things, and what a revive rewinds.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/LogOnCall.h"
#include "game/character/WalkerFixture.h"
#include "game/level/TriggerEvent.h"
#include "game/level/TriggerableObject.h"

namespace game::test {
namespace {

// Checks a trigger event against a scene holding one target for each kind of effect it can have.
// The constructor installs BuildEvent as the scene builder, Load() runs it, and the tests then
// adjust the event and fire it by calling Trigger() or by letting the walker touch its volume.
// Apart from specific clips and the changes to the player, effects arrive at a later resume, so
// most tests step frames before looking. Custom events are observed through the log, which
// outlasts a reload.
class TriggerEventTest : public WalkerFixture {
protected:
    TriggerEventTest() {
        // Installed as a default that a test may replace before Load(), as the one without
        // rewinding does.
        m_extraScene = [this] { BuildEvent(); };
    }

    // Every target starts in the state opposite to what firing gives it: Hidden is active, Shown
    // inactive, and particles and animations do not play by themselves. Any change seen later
    // therefore comes from the event.
    void BuildEvent() {
        auto* hidden = quill::GameObject::Create("Hidden");
        auto* shown = quill::GameObject::Create("Shown");
        shown->SetActive(false);
        auto* mover = quill::GameObject::Create("Mover");
        auto* sparks = quill::GameObject::Create("Sparks")->AddComponent<quill::ParticleSystem>();
        sparks->playOnAwake = false;
        auto* swing = quill::GameObject::Create("Swing")->AddComponent<quill::Animation>();
        swing->clip = quill::ClipRef("Example_Bob");
        swing->playAutomatically = false;
        auto* spin = quill::GameObject::Create("Spin")->AddComponent<quill::Animation>();
        // This animation has the clip in its list but no default clip, so the event has to name
        // the clip it wants, unlike Swing, which is simply told to play.
        spin->clips = {quill::ClipRef("Example_Hop")};
        spin->playAutomatically = false;
        auto* logger = quill::GameObject::Create("Logger")->AddComponent<quill::LogOnCall>();

        // A volume around the character's start, so that the walker is inside it once its colliders come on.
        quill::GameObject* volume = quill::GameObject::Create("Event");
        auto* box = volume->AddComponent<quill::BoxCollider>();
        box->m_isTrigger = true;
        box->m_size = quill::Vec3(2.0f);
        m_event = volume->AddComponent<TriggerEvent>();
        TriggerEvent& e = *m_event.Get();
        e.m_hideObjects = {hidden};
        e.m_showObjects = {shown};
        e.m_moveObjects = {mover};
        e.m_moveDirection = quill::Vec3(0, 0, 1);
        // At 3 units per second for 0.5 s the mover travels about 1.5 units along z.
        e.m_moveSpeed = 3.0f;
        e.m_moveTime = 0.5f;
        e.m_playParticles = {sparks};
        e.m_playAnimations = {swing};
        e.m_specificClips = {AnimationData{spin, quill::ClipRef("Example_Hop")}};
        e.m_customEvents.resize(1);
        // The call is bound by method name with a fixed argument. It produces the log line that
        // Firings() looks for, so the object name, the argument and that text must change
        // together.
        e.m_customEvents[0].Add(*logger, "Write", "fired");
    }

    // Dereferences without a check, so it and the accessors built on it need a loaded scene.
    TriggerEvent& Event() { return *m_event.Get(); }
    // Held by the event's lists (a search would miss the deactivated ones).
    quill::GameObject* Hidden() { return Event().m_hideObjects[0].Get(); }
    quill::GameObject* Shown() { return Event().m_showObjects[0].Get(); }
    quill::GameObject* Mover() { return Event().m_moveObjects[0].Get(); }
    // Counts matching lines in the whole log, including those from before a reload. Tests that
    // load more than once have to clear the log first.
    int Firings() const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const quill::test::LogLine& l) {
            return l.text == "LogOnCall Logger: fired";
        }));
    }
    quill::ParticleSystem& Sparks() { return *Event().m_playParticles[0].Get(); }
    quill::Animation& Swing() { return *Event().m_playAnimations[0].Get(); }

    // Assigned again on each build, so after a second Load() it refers to the new scene's event.
    quill::Ref<TriggerEvent> m_event;
};

// Asks ShouldTrigger directly, so the rules are checked without firing anything or depending on
// physics.
TEST_F(TriggerEventTest, OnlyTheCharacterOrAListedObjectMayFireAndOnlyWhilePlaying) {
    Load();
    // The match, 7, is second in the list, so the search must go past the first entry. The
    // unlisted 5 lies between the two values and would wrongly pass a range check.
    Event().m_triggerableObjectIdentifiers = {4, 7};
    auto* player = quill::GameObject::Create("Tagged");
    // The tag alone makes this object count as the character; it has no walker components.
    player->SetTag("Player");
    auto* listed = quill::GameObject::Create("Listed");
    listed->AddComponent<TriggerableObject>()->m_identifierIndex = 7;
    auto* unlisted = quill::GameObject::Create("Unlisted");
    unlisted->AddComponent<TriggerableObject>()->m_identifierIndex = 5;
    auto* plain = quill::GameObject::Create("Plain");

    struct Case {
        GameState state;
        quill::GameObject* entering;
        // Concerns the character only: a listed object enters by its identifier, while a tagged
        // one is refused when this is off.
        bool byPlayer;
        bool expected;
    } cases[] = {
        {GameState::Ingame, player, true, true},
        {GameState::Ingame, player, false, false},
        {GameState::Ingame, listed, true, true},
        {GameState::Ingame, unlisted, true, false},
        {GameState::Ingame, plain, true, false},
        {GameState::WaitingForStart, player, true, false},
        {GameState::InCutscene, listed, true, false},
        {GameState::WaitingForRevive, player, true, false},
        {GameState::LevelEnd, player, true, false},
    };
    for (const Case& c : cases) {
        Manager()->GameState = c.state;
        Event().m_triggerableByPlayer = c.byPlayer;
        EXPECT_EQ(Event().ShouldTrigger(c.entering), c.expected)
            << c.entering->Name() << " in " << GameManager::StateName(c.state) << " byPlayer " << c.byPlayer;
    }
}

TEST_F(TriggerEventTest, TheWalkerFiresTheVolumeOnceThePlayStarts) {
    Load();
    // The volume already surrounds the walker here, so half a second of waiting shows that
    // position alone does not fire it.
    Seconds(0.5);
    EXPECT_FALSE(Event().m_activated) << "nothing fires before the first touch";
    StartPlay();
    // Leaves time for the overlap to be reported and then for the custom event, which even without
    // a delay waits for the next resume.
    Step(2, kDt);
    EXPECT_TRUE(Event().m_activated);
    EXPECT_EQ(Firings(), 1);
}

TEST_F(TriggerEventTest, ZeroDelaysActAtTheNextResumeWhileClipsPlayInsideTheCall) {
    Load();
    Event().Trigger();  // a direct call fires whatever the state (WaitingForStart here)
    EXPECT_TRUE(Event().m_activated);
    // Specific clips are the exception: they start inside the call, while everything checked below
    // is still untouched.
    EXPECT_TRUE(Event().m_specificClips[0].Animation.Get()->IsPlaying("Example_Hop"));
    EXPECT_TRUE(Hidden()->ActiveSelf());
    EXPECT_FALSE(Shown()->ActiveSelf());
    EXPECT_FALSE(Sparks().IsPlaying());
    EXPECT_FALSE(Swing().IsPlaying());
    EXPECT_EQ(Firings(), 0);
    EXPECT_EQ(Mover()->GetTransform().Position().z, 0.0f);

    // A single frame must carry out all the zero-delay steps, and the mover has made its first
    // move by then.
    Step(1, kDt);
    EXPECT_FALSE(Hidden()->ActiveSelf());
    EXPECT_TRUE(Shown()->ActiveSelf());
    EXPECT_TRUE(Sparks().IsPlaying());
    EXPECT_TRUE(Swing().IsPlaying());
    EXPECT_EQ(Firings(), 1);
    EXPECT_GT(Mover()->GetTransform().Position().z, 0.0f);
}

TEST_F(TriggerEventTest, DelaysAreWaitedInGameSeconds) {
    Load();
    Event().m_delayBeforeHideShowObjects = 0.5f;
    // Both delays run from the firing, not one after the other. The checks fall at 0.45, 0.55 and
    // 1.05 s; if the waits were added up, the custom event would come at 1.5 s and the last check
    // would fail.
    Event().m_delayBeforeCustomEvents = 1.0f;
    Event().Trigger();
    Seconds(0.45);
    EXPECT_TRUE(Hidden()->ActiveSelf());
    Seconds(0.1);
    EXPECT_FALSE(Hidden()->ActiveSelf());
    EXPECT_EQ(Firings(), 0);
    Seconds(0.5);
    EXPECT_EQ(Firings(), 1);
}

TEST_F(TriggerEventTest, ASecondFiringRunsOnlyWithMultipleRunsAllowed) {
    for (bool multiple : {false, true}) {
        Load();
        // The log belongs to the fixture, not to the scene, so lines of the previous round would
        // otherwise be counted again.
        log.clear();
        Event().m_allowMultipleRuns = multiple;
        Event().Trigger();
        // Lets the first firing write its line before the second call, so the two runs do not
        // overlap.
        Step(1, kDt);
        Event().Trigger();
        Step(1, kDt);
        EXPECT_EQ(Firings(), multiple ? 2 : 1) << "multiple runs " << multiple;
    }
}

TEST_F(TriggerEventTest, MovesLastTheMoveTimePlusAboutOneFrame) {
    // Frames of movement at 1/60 s: a move time of 0 makes one step; otherwise the steps cover the move time and
    // at most one frame more (the progress counter reaches 1 within rounding).
    struct Case {
        float moveTime;
        int minSteps, maxSteps;
    } cases[] = {{0.0f, 1, 1}, {0.5f, 30, 31}};
    for (const Case& c : cases) {
        Load();
        Event().m_moveTime = c.moveTime;
        Event().Trigger();
        // Well past the longest move time, so the distance read below is final.
        Seconds(1.5);
        // One frame at speed 3 covers 0.05. A move time of 0 must therefore give 0.05, and 0.5 s
        // between 1.5 and 1.55.
        const float step = 3.0f * static_cast<float>(kDt);
        const float z = Mover()->GetTransform().Position().z;
        EXPECT_GE(z, step * c.minSteps - 1e-4f) << "move time " << c.moveTime;
        EXPECT_LE(z, step * c.maxSteps + 1e-4f) << "move time " << c.moveTime;
    }
}

TEST_F(TriggerEventTest, FiringStopsADashAndLeavesTheHazardZone) {
    for (bool stop : {true, false}) {
        Load();
        Event().m_stopPlayerOnTrigger = stop;
        Player()->InSpecial = true;
        Player()->IsInHazardZone = true;
        Event().Trigger();
        // Read right after the call with no frame between. Stopping the dash depends on the
        // option, whereas the hazard flag is cleared in both cases.
        EXPECT_EQ(Player()->InSpecial, !stop);
        EXPECT_FALSE(Player()->IsInHazardZone);
    }
}

TEST_F(TriggerEventTest, AReviveRewindsTheVisibleEffectsYetTheEventStaysFired) {
    Load();
    Event().Trigger();
    // Longer than the 0.5 s move, so the mover is at rest and any later change of position would
    // come from the revive.
    Seconds(1.0);
    const float moved = Mover()->GetTransform().Position().z;
    GameManager::OnRevive.Raise();
    EXPECT_TRUE(Hidden()->ActiveSelf());
    EXPECT_FALSE(Shown()->ActiveSelf());
    // Asks about emission, not playback, so particles already released do not matter.
    EXPECT_FALSE(Sparks().IsEmitting());
    EXPECT_FLOAT_EQ(Mover()->GetTransform().Position().z, moved) << "moves are not undone";
    EXPECT_TRUE(Event().m_activated);
    Event().Trigger();
    Step(2, kDt);
    EXPECT_EQ(Firings(), 1) << "a once-only event cannot fire again";
    // The refused firing must not hide the object again after the revive brought it back.
    EXPECT_TRUE(Hidden()->ActiveSelf());
}

TEST_F(TriggerEventTest, WithoutRewindingTheReviveLeavesEverythingAsItIs) {
    m_extraScene = [this] {
        // The replacement still has to build the event itself, and it sets the option during the
        // build so that it is in place before the first frame.
        BuildEvent();
        m_event.Get()->m_rewindOnRevive = false;
    };
    Load();
    Event().Trigger();
    // Hiding and showing wait for the next resume, so without this frame there would be nothing
    // for the revive to leave alone.
    Step(1, kDt);
    GameManager::OnRevive.Raise();
    EXPECT_FALSE(Hidden()->ActiveSelf());
    EXPECT_TRUE(Shown()->ActiveSelf());
}

TEST_F(TriggerEventTest, ATriggerableObjectSetsItsColliderAndBodyOnItsFirstFrame) {
    Load();
    auto* box = quill::GameObject::Create("Box");
    auto* collider = box->AddComponent<quill::BoxCollider>();
    auto* body = box->AddComponent<quill::Rigidbody>();
    auto* triggerable = box->AddComponent<TriggerableObject>();
    triggerable->m_isTrigger = false;
    triggerable->m_isKinematic = false;
    // Collider and body get the opposite values after the component is set up, so the test passes
    // only if the component writes its settings during the frame and not merely when added.
    collider->SetTrigger(true);
    body->SetKinematic(true);
    Step(1, kDt);
    EXPECT_FALSE(collider->IsTrigger());
    EXPECT_FALSE(body->IsKinematic());
}

}  // namespace
}  // namespace game::test
