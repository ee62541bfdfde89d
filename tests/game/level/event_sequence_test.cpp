// Event sequences, simple triggers and their requirements on the small walking level: who may enter them and
// when, the start delay of looping passes, the revive reset and StopSequence, the time gate and the
// carried-object gate, and what a simple trigger does to the character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/LogOnCall.h"
#include "game/character/WalkerFixture.h"
#include "game/level/CarriableObject.h"
#include "game/level/CustomRequirements.h"
#include "game/level/TriggerEvent.h"
#include "game/level/TriggerEventSequence.h"
#include "game/level/TriggerEventSimple.h"
#include "game/level/TriggerableObject.h"

namespace game::test {
namespace {

// Load() builds one sequence of two events and one simple trigger next to the walker. Tests adjust
// their fields, call Trigger() or ShouldTrigger() directly instead of walking into a collider, and
// read the outcome from logged lines, the lamp and the routine's state.
class EventSequenceTest : public WalkerFixture {
protected:
    EventSequenceTest() {
        // The objects need a loaded scene, so they are built by the hook. The accessors below may
        // be used only after Load().
        m_extraScene = [this] { Build(); };
    }

    // With these settings a pass waits 1 s, fires "On", which hides the lamp for 0.5 s and then
    // shows it again, and fires "Off". Events are made before the sequence because its items refer
    // to them.
    void Build() {
        m_logger = quill::GameObject::Create("Logger")->AddComponent<quill::LogOnCall>();
        m_lamp = quill::GameObject::Create("Lamp");
        m_on = MakeEvent("On", "on");
        m_on.Get()->m_hideObjects = {m_lamp.Get()};
        m_on.Get()->m_revertAfter = true;
        m_off = MakeEvent("Off", "off");
        m_sequence = quill::GameObject::Create("Sequence")->AddComponent<TriggerEventSequence>();
        // The second item has no active time, so a looping pass after the first lasts 0.5 s and a
        // few frames.
        Sequence().m_sequence = {{m_on, 0.5f}, {m_off, 0.0f}};
        Sequence().m_delayBeforeSequenceStart = 1.0f;

        quill::GameObject* simple = quill::GameObject::Create("Simple");
        simple->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(0.5f);
        m_simple = simple->AddComponent<TriggerEventSimple>();
        Simple().m_customEvents.Add(*m_logger.Get(), "Write", "simple");
        // Only attached, not yet assigned as the trigger's requirements. The gate tests call it
        // directly, and the carry test links it when it needs it.
        m_requirements = simple->AddComponent<CustomRequirements>();
    }

    quill::Ref<TriggerEvent> MakeEvent(const std::string& name, const std::string& text) {
        TriggerEvent* e = quill::GameObject::Create(name)->AddComponent<TriggerEvent>();
        // Needed by the looping tests, where the same event has to fire in every pass.
        e->m_allowMultipleRuns = true;
        // Keeps the events from interfering with the walker while the timing is measured.
        e->m_stopPlayerOnTrigger = false;
        e->m_customEvents.resize(1);
        e->m_customEvents[0].Add(*m_logger.Get(), "Write", text);
        return e;
    }

    // A running total over the whole test, since the log isn't cleared. Tests that fire in several
    // rounds compare it with an earlier reading.
    int Count(const std::string& text) const {
        const std::string line = "LogOnCall Logger: " + text;
        return static_cast<int>(
            std::count_if(log.begin(), log.end(), [&](const quill::test::LogLine& l) { return l.text == line; }));
    }

    TriggerEventSequence& Sequence() { return *m_sequence.Get(); }
    TriggerEventSimple& Simple() { return *m_simple.Get(); }
    CustomRequirements& Requirements() { return *m_requirements.Get(); }

    quill::Ref<quill::LogOnCall> m_logger;
    quill::Ref<quill::GameObject> m_lamp;
    quill::Ref<TriggerEvent> m_on, m_off;
    quill::Ref<TriggerEventSequence> m_sequence;
    quill::Ref<TriggerEventSimple> m_simple;
    quill::Ref<CustomRequirements> m_requirements;
};

TEST_F(EventSequenceTest, ASequenceMayBeEnteredInAnyStateButASimpleTriggerOnlyInPlay) {
    Load();
    quill::GameObject& walker = Player()->GetGameObject();
    walker.SetTag("Player");
    auto* listed = quill::GameObject::Create("Box");
    listed->AddComponent<TriggerableObject>()->m_identifierIndex = 3;
    // Both triggers list the box's identifier and accept the player by default, so the game state
    // is the only thing that can separate them in the loop.
    Sequence().m_triggerableObjectIdentifiers = {3};
    Simple().m_triggerableObjectIdentifiers = {3};
    for (GameState state : {GameState::WaitingForStart, GameState::InCutscene, GameState::Ingame, GameState::LevelEnd,
                            GameState::WaitingForRevive}) {
        Manager()->GameState = state;
        const bool playing = state == GameState::Ingame;
        for (quill::GameObject* entering : {&walker, listed}) {
            EXPECT_TRUE(Sequence().ShouldTrigger(entering)) << GameManager::StateName(state) << " " << entering->Name();
            // The simple trigger must agree with the state for the walker and the box alike: true
            // in Ingame and false in the other four.
            EXPECT_EQ(Simple().ShouldTrigger(entering), playing)
                << GameManager::StateName(state) << " " << entering->Name();
        }
    }
    // The loop ends in WaitingForRevive, where a simple trigger refuses everyone. Without this
    // line the refusal of the walker would prove nothing and the box would be refused too.
    Manager()->GameState = GameState::Ingame;
    Sequence().m_triggerableByPlayer = false;
    Simple().m_triggerableByPlayer = false;
    EXPECT_FALSE(Sequence().ShouldTrigger(&walker));
    EXPECT_FALSE(Simple().ShouldTrigger(&walker));
    EXPECT_TRUE(Simple().ShouldTrigger(listed));
}

// Time since Trigger(): "on" comes at about 1.0 s, "off" at 1.5 s, and the next passes start at
// about 1.8 s and 2.6 s. The checks fall at 0.9, 1.1, 1.6, 1.95 and 2.85 s, each with some room
// for the frames spent between items.
TEST_F(EventSequenceTest, ALoopingSequenceWaitsItsStartDelayOnlyInItsFirstPass) {
    Load();
    auto* first = quill::GameObject::Create("First")->AddComponent<TriggerEvent>();
    first->m_customEvents.resize(1);
    first->m_customEvents[0].Add(*m_logger.Get(), "Write", "initial");
    Sequence().m_initialTrigger = first;
    Sequence().m_loop = true;
    // Gives "Off" a time of its own, so the passes are 0.8 s apart and the checks can fall between
    // them.
    Sequence().m_sequence[1].ActiveTime = 0.3f;  // a pass: 0.5 s on, 0.3 s off and a few frames
    Sequence().Trigger();
    EXPECT_EQ(Count("initial"), 0) << "the initial event's callbacks wait for its own routine";
    Seconds(0.9);
    EXPECT_EQ(Count("on"), 0);
    Seconds(0.2);
    EXPECT_EQ(Count("on"), 1);
    EXPECT_FALSE(m_lamp.Get()->ActiveSelf());
    Seconds(0.5);  // the item's time is over: reverted
    EXPECT_TRUE(m_lamp.Get()->ActiveSelf());
    EXPECT_EQ(Count("off"), 1);
    // The second and third passes begin without the start delay.
    Seconds(0.35);
    EXPECT_EQ(Count("on"), 2);
    Seconds(0.9);
    EXPECT_EQ(Count("on"), 3);
    EXPECT_EQ(Count("initial"), 1) << "later passes don't fire the initial event";
    // The delay is dropped by setting the field itself to zero, so a later Trigger() starts
    // without it as well.
    EXPECT_EQ(Sequence().m_delayBeforeSequenceStart, 0.0f);
}

// Guards against a pass that takes no time: with no items and no delay, a loop that didn't yield
// would never leave the first frame.
TEST_F(EventSequenceTest, AnEmptyLoopingSequenceMakesOnePassPerFrame) {
    Load();
    Sequence().m_sequence.clear();
    Sequence().m_delayBeforeSequenceStart = 0.0f;
    Sequence().m_loop = true;
    Sequence().Trigger();
    EXPECT_EQ(Sequence().PassesStarted, 1);
    Step(10, kDt);
    // One pass started within Trigger() and one in each of the ten frames: 1 + 10 = 11.
    EXPECT_EQ(Sequence().PassesStarted, 11);
    EXPECT_TRUE(Sequence().m_sequenceRoutine.IsRunning());
}

TEST_F(EventSequenceTest, StopSequenceEndsThePassAndTheLooping) {
    Load();
    Sequence().m_loop = true;
    Sequence().m_delayBeforeSequenceStart = 0.0f;
    Sequence().Trigger();
    // 0.2 s into the 0.5 s of "On": the lamp is hidden and "Off" is still to come, so the stop
    // lands in the middle of an item.
    Seconds(0.2);
    ASSERT_EQ(Count("on"), 1);
    Sequence().StopSequence();
    // Long enough for the rest of the pass and several more, had any of it survived the stop.
    Seconds(2.0);
    EXPECT_FALSE(Sequence().m_loop);
    EXPECT_FALSE(Sequence().m_sequenceRoutine.IsRunning());
    EXPECT_EQ(Count("on"), 1);
    EXPECT_EQ(Count("off"), 0) << "the stopped pass doesn't go on to its next item";
    EXPECT_FALSE(m_lamp.Get()->ActiveSelf()) << "a stopped item isn't reverted";
}

TEST_F(EventSequenceTest, AReviveResetsTheSequenceOnlyWhenAskedTo) {
    Load();
    // The first round resets on revive and the second doesn't. The order matters: the reset leaves
    // the sequence ready to be triggered again for the second round.
    for (bool rewind : {true, false}) {
        Sequence().m_rewindOnRevive = rewind;
        Sequence().m_loop = true;
        Sequence().Trigger();
        // The start delay is 1 s, so the revive comes about 0.2 s into "On", with the pass
        // unfinished.
        Seconds(1.2);
        GameManager::OnRevive.Raise();
        EXPECT_EQ(Sequence().m_activated, !rewind);
        EXPECT_EQ(Sequence().m_sequenceRoutine.IsRunning(), !rewind);
        // Read after the revive, so that only firings from then on are counted.
        const int before = Count("on");
        // Longer than the start delay of 1 s, so a sequence that restarted by itself after the
        // reset would be noticed. Without the reset the looping goes on and "on" is logged again.
        Seconds(1.5);
        EXPECT_EQ(Count("on") > before, !rewind) << "rewind " << rewind;
    }
    // Entered again after a revive, a sequence whose first pass completed starts at once.
    Sequence().StopSequence();
    Step(1, kDt);  // callbacks of an event fired just before the stop
    const int before = Count("on");
    // StopSequence() switched the looping off above, so this is a single pass, and two frames
    // suffice to show that no delay precedes it.
    Sequence().Trigger();
    Step(2, kDt);
    EXPECT_EQ(Count("on"), before + 1);
}

TEST_F(EventSequenceTest, ASimpleTriggerFiresOnceAndLeavesTheHazardZone) {
    Load();
    Player()->IsInHazardZone = true;
    Simple().Trigger();
    // The second call is ignored: the trigger is already activated and doesn't allow several runs.
    Simple().Trigger();
    EXPECT_EQ(Count("simple"), 1) << "callbacks are invoked within the call, once";
    EXPECT_TRUE(Simple().m_activated);
    EXPECT_FALSE(Player()->IsInHazardZone);
    // Lifts the limit even for a trigger that has already fired; m_activated needs no reset.
    Simple().m_allowMultipleRuns = true;
    Simple().Trigger();
    EXPECT_EQ(Count("simple"), 2);
    Step(1, kDt);
    // Build() leaves the box an ordinary collider. After its first frame the component has turned
    // it into a trigger volume, which the walker can enter.
    EXPECT_TRUE(Simple().GetGameObject().GetComponent<quill::BoxCollider>()->IsTrigger());
}

TEST_F(EventSequenceTest, ASimpleTriggerReparentsTheCharacterOnlyWhenWalking) {
    Load();
    quill::Transform& walker = Player()->GetGameObject().GetTransform();
    quill::GameObject* car = quill::GameObject::Create("Car");
    Simple().m_allowMultipleRuns = true;
    struct Case {
        GameMode mode;
        bool staysOnCar;
    } cases[] = {{GameMode::Racing, true}, {GameMode::Walking, false}};
    for (const Case& c : cases) {
        // Attached anew for every case, so that the outcome depends on the mode and not on the
        // case before.
        walker.SetParent(&car->GetTransform(), true);
        GameManager::GameMode = c.mode;
        // In Racing the character remains a child of the car; in Walking the trigger takes it off
        // the car.
        Simple().Trigger();
        EXPECT_EQ(walker.Parent() == &car->GetTransform(), c.staysOnCar);
    }
    // The mode is static and outlives this test, so Walking is put back whatever the last case
    // was.
    GameManager::GameMode = GameMode::Walking;
}

TEST_F(EventSequenceTest, TheTimeGateCountsFromTheLastAcceptedFiring) {
    Load();
    quill::GameObject& walker = Player()->GetGameObject();
    Requirements().m_minimumTimeBetween = 0.0f;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Requirements().CanTrigger(&walker)) << "a gate of 0 s always passes";

    Requirements().m_minimumTimeBetween = 2.0f;
    // The timer holds the time since the last accepted firing. Infinity means that there was none,
    // and it is set here because the tries above may have restarted it.
    Requirements().m_timer = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(Requirements().CanTrigger(&walker)) << "the first try passes";
    // At 1.0 s the try is refused, and at 2.05 s the next one passes. Had the refusal restarted
    // the timer, only 1.05 s of the required 2 s would have gone by.
    Seconds(1.0);
    EXPECT_FALSE(Requirements().CanTrigger(&walker));
    Seconds(1.05);
    EXPECT_TRUE(Requirements().CanTrigger(&walker)) << "the refused try didn't restart the timer";
    // Asking is not free of effects: a CanTrigger() that returns true restarts the timer, so the
    // same question right after it is refused.
    EXPECT_FALSE(Requirements().CanTrigger(&walker));

    // The gate was closed a moment ago, so passing now shows that the flag bypasses it.
    Requirements().m_useMinimumTime = false;
    EXPECT_TRUE(Requirements().CanTrigger(&walker));
}

TEST_F(EventSequenceTest, TheCarryGateAcceptsOnlyTheCarriedItem) {
    Load();
    quill::GameObject& walker = Player()->GetGameObject();
    quill::GameObject* item = quill::GameObject::Create("Lid");
    auto* held = item->AddComponent<CarriableObject>();
    quill::GameObject* other = quill::GameObject::Create("Spoon");
    Requirements().m_onlyTriggerableByCarryObject = true;
    // With the time gate off, an accepted try can't make the next one fail, and the carry rule
    // alone decides.
    Requirements().m_useMinimumTime = false;

    EXPECT_FALSE(Requirements().CanTrigger(item)) << "nothing is carried";
    // The flag and the object are set together, as a carrying character has both.
    Player()->IsCarryingObject = true;
    Player()->CarryObject = held;
    EXPECT_FALSE(Requirements().CanTrigger(&walker)) << "the character itself";
    EXPECT_FALSE(Requirements().CanTrigger(other));
    EXPECT_TRUE(Requirements().CanTrigger(item));

    // So a simple trigger fired by the character refuses it with the gate on its path.
    walker.SetTag("Player");
    // In play and with the player's tag the trigger would accept the walker, so the refusal below
    // comes from the gate.
    Manager()->GameState = GameState::Ingame;
    Simple().m_triggerRequirements = m_requirements;
    EXPECT_FALSE(Simple().ShouldTrigger(&walker));

    // The character's carrying flag is left set, so the refusal must come from the carried object
    // no longer existing.
    runtime->Destroy(*item);
    Step(1, kDt);
    EXPECT_FALSE(Requirements().CanTrigger(item)) << "a carried item that is gone is nothing carried";
}

TEST_F(EventSequenceTest, WhatTheContentCheckRefusesLogsAndIsSkippedWhenBuiltInCode) {
    Load();
    // The first item has no event and the second is valid, which shows that the sequence goes on
    // after the message instead of ending there.
    Sequence().m_sequence = {{nullptr, 0.0f}, {m_off, 0.0f}};
    Sequence().m_delayBeforeSequenceStart = 0.0f;
    Sequence().Trigger();
    Step(4, kDt);
    EXPECT_TRUE(LoggedContaining("Couldn't find the trigger event of item 0 of TriggerEventSequence on \"Sequence\""));
    EXPECT_EQ(Count("off"), 1) << "the item without an event is skipped";

    // Objects made in code don't pass through the scene check, so the component itself reports the
    // same rule on its first frame. Here the character is excluded and no identifier is listed.
    auto* never = quill::GameObject::Create("Never")->AddComponent<TriggerEventSimple>();
    never->m_triggerableByPlayer = false;
    auto* carry = quill::GameObject::Create("Carry")->AddComponent<TriggerEventSimple>();
    carry->m_triggerRequirements = carry->GetGameObject().AddComponent<CustomRequirements>();
    // The character may fire this trigger by default, and with the carry gate on that can never
    // succeed.
    carry->m_triggerRequirements.Get()->m_onlyTriggerableByCarryObject = true;
    Step(1, kDt);
    EXPECT_TRUE(LoggedContaining("Never: TriggerEventSimple.m_triggerableObjectIdentifiers: this trigger can never "
                                 "fire"));
    EXPECT_TRUE(LoggedContaining("Carry: TriggerEventSimple.m_triggerRequirements: a carried-object requirement "
                                 "never passes on a trigger fired by the character"));
}

}  // namespace
}  // namespace game::test
