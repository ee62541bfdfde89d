// The clip player: keyframe events per pass, play with and without restart, cross-fade weights, sampling,
// scaled time, once-clips, nested players, channels of components, and bad clip content.
#include <gtest/gtest.h>

#include "engine/animation/AnimatableProperty.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/HeadlessFixture.h"

namespace quill::test {

// Receives keyframe events.
class AnimEventReceiver : public Component {
public:
    // Counts Ping calls over the receiver's whole life. Nothing resets it, so a test that steps
    // twice compares against the running total.
    int pings = 0;
    // Arguments in order of arrival, so one comparison covers both the order of events and what
    // they carried.
    std::vector<int> values;
    // Runs inside the event call, while the player is still advancing the clip. That lets a test
    // call back into the player from an event.
    std::function<void()> onPing;
    // The count goes up before the hook runs, so a hook that restarts the clip can't lose the ping
    // that caused it.
    void Ping() {
        ++pings;
        if (onPing) onPing();
    }
    void Value(int v) { values.push_back(v); }
};

// A component with animatable channels registered the way other modules register theirs.
class AnimTint : public Component {
public:
    Color color = Color::White;
    float intensity = 1.0f;
};

namespace {
// The constants exist so that registration runs during static initialization, before a test
// starts. Clip events find these methods by the strings given here, so the strings must match
// those passed to AddEvent.
const bool kReceiver = TypeRegistry::Register<AnimEventReceiver>("AnimEventReceiver", [](auto& t) {
    t.Operation("Ping", &AnimEventReceiver::Ping);
    t.Operation("Value", &AnimEventReceiver::Value);
});
const bool kTint = TypeRegistry::Register<AnimTint>("AnimTint");
// Initialization within one source file runs top to bottom, which puts the type's registration
// ahead of its channels. A curve reaches a channel by component and property name; a colour is
// addressed by part, as in "color.a".
const bool kTintColor = AnimatableProperty::RegisterColor<AnimTint>("AnimTint", "color", &AnimTint::color);
const bool kTintIntensity = AnimatableProperty::RegisterFloat<AnimTint>("AnimTint", "intensity", &AnimTint::intensity);

// Four steps make exactly 0.5 s and eight make 1 s, so a key at 0.5 is landed on and not narrowly
// missed.
constexpr double kDt = 0.125;  // exact in binary, so pass counts don't depend on rounding

// Starts with no curves and no events; the tests add what they need before handing the clip to a
// player.
std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, WrapMode wrap) {
    return std::make_shared<AnimationClip>(name, length, wrap);
}

// x goes linearly from `from` to `to` over the clip.
std::shared_ptr<AnimationClip> MoveX(const std::string& name, float length, WrapMode wrap, float from, float to,
                                     std::string path = "") {
    // The empty path means the player's own object and the empty component name means its
    // Transform. With from 0, to 4 and length 0.5, x is 2 at 0.25 s. Equal ends give a constant
    // pose, which makes blend weights readable from x.
    auto c = Clip(name, length, wrap);
    c->AddCurve(std::move(path), "", "position.x", AnimationCurve::Linear(0, from, length, to));
    return c;
}
}  // namespace

class AnimationTest : public HeadlessFixture {
protected:
    // The receiver sits on the same object as the player, because events call operations on the
    // components of the player's object. Both pointers are borrowed; the tests never delete them.
    AnimationTest() {
        object = GameObject::Create("Animated");
        receiver = object->AddComponent<AnimEventReceiver>();
        anim = object->AddComponent<Animation>();
    }
    float X() const { return object->GetTransform().LocalPosition().x; }

    GameObject* object;
    AnimEventReceiver* receiver;
    Animation* anim;
};

// --- keyframe events -------------------------------------------------------------------------

struct EventPassCase {
    const char* what;
    WrapMode wrap;
    // In seconds of clip time, not frames.
    float eventTime;
    // Multiplies clip time per frame: at 20, a single 0.125 s frame covers 2.5 s of the clip.
    float speed;
    int frames;
    int expectedPings;
};

class KeyframeEventPasses : public AnimationTest, public ::testing::WithParamInterface<EventPassCase> {};

TEST_P(KeyframeEventPasses, FireOncePerPass) {
    const EventPassCase& c = GetParam();
    auto clip = Clip("Events", 1.0f, c.wrap);
    clip->AddEvent(c.eventTime, "Ping");
    anim->AddClip("Events", clip);
    ASSERT_TRUE(anim->Play("Events"));
    // The state can be looked up by name once the clip has been added. The speed is set before the
    // first step, so it applies to all of the playback.
    anim->State("Events")->SetSpeed(c.speed);
    Step(c.frames, kDt);
    EXPECT_EQ(receiver->pings, c.expectedPings) << c.what;
}

// The counts follow from treating both ends of the played range as included. Over 0 to 2.5 s, a
// looping key at 0.5 is met at 0.5, 1.5 and 2.5, while a key at 1.0 is met at 1 and 2 only.
// Ping-pong runs back from 1 to 2 s, so a key at 0.3 is met at 0.3, 1.7 and 2.3, and the turn at
// 1.0 comes once, since the next would be at 3.
INSTANTIATE_TEST_SUITE_P(
    Animation, KeyframeEventPasses,
    ::testing::Values(
        // 20 frames of 0.125 s = 2.5 s of playback.
        EventPassCase{"loop, key hit exactly", WrapMode::Loop, 0.5f, 1.0f, 20, 3},
        EventPassCase{"loop, key between frames (jumped over)", WrapMode::Loop, 0.3f, 1.0f, 20, 3},
        EventPassCase{"loop, key at the start fires at each cycle start", WrapMode::Loop, 0.0f, 1.0f, 20, 3},
        EventPassCase{"loop, key at the end fires at each cycle end", WrapMode::Loop, 1.0f, 1.0f, 20, 2},
        EventPassCase{"loop, one frame spans two and a half cycles", WrapMode::Loop, 0.3f, 20.0f, 1, 3},
        EventPassCase{"once, key inside", WrapMode::Once, 0.3f, 1.0f, 20, 1},
        EventPassCase{"once, key at the end", WrapMode::Once, 1.0f, 1.0f, 20, 1},
        EventPassCase{"once, key at the start", WrapMode::Once, 0.0f, 1.0f, 20, 1},
        EventPassCase{"once, a frame jumps past the end", WrapMode::Once, 0.9f, 8.0f, 1, 1},
        EventPassCase{"clamp holds without firing again", WrapMode::Clamp, 0.3f, 1.0f, 40, 1},
        EventPassCase{"ping-pong passes a key forwards and backwards", WrapMode::PingPong, 0.3f, 1.0f, 20, 3},
        EventPassCase{"ping-pong turning point fires once per turn", WrapMode::PingPong, 1.0f, 1.0f, 20, 1}));

TEST_F(AnimationTest, EventsPassArgumentsAndFireInTimeOrder) {
    auto clip = Clip("Args", 1.0f, WrapMode::Once);
    // Added out of order on purpose: the values must arrive by key time, not by order of
    // insertion.
    clip->AddEvent(0.6f, "Value", 3);
    clip->AddEvent(0.2f, "Value", 1);
    clip->AddEvent(0.4f, "Value", 2);
    anim->AddClip("Args", clip);
    anim->Play("Args");
    Step(1, 0.25);  // up to 0.25
    Step(1, 0.25);  // up to 0.5
    // Passes the last key at 0.6 and ends the clip at 1.0.
    Step(2, 0.25);
    EXPECT_EQ(receiver->values, (std::vector<int>{1, 2, 3}));
}

TEST_F(AnimationTest, AnEventThatRestartsItsClipDropsTheRestOfThatPass) {
    auto clip = Clip("Restart", 1.0f, WrapMode::Once);
    clip->AddEvent(0.1f, "Ping");
    clip->AddEvent(0.2f, "Value", 7);
    anim->AddClip("Restart", clip);
    anim->Play("Restart");
    int restarts = 0;
    // Only the first ping restarts. Without that guard each pass would be cut short at 0.1 and the
    // value 7 would never arrive. The lambda holds a reference to a local, so it may run only
    // while this test body does.
    receiver->onPing = [&] {
        if (restarts++ == 0) anim->PlayRestart("Restart");
    };
    Step(1, 0.25);  // passes both keys; the first restarts the clip
    EXPECT_EQ(receiver->pings, 1);
    EXPECT_TRUE(receiver->values.empty());
    // The restarted pass gets none of the remaining frame time; it stays at 0 until the next step.
    EXPECT_FLOAT_EQ(anim->State("Restart")->Time(), 0.0f);
    Step(1, 0.25);  // the restarted pass: both keys again
    EXPECT_EQ(receiver->pings, 2);
    EXPECT_EQ(receiver->values, (std::vector<int>{7}));
}

// --- play, restart, stop ---------------------------------------------------------------------

TEST_F(AnimationTest, PlayWithoutRestartKeepsTheTimeAndStopsTheOthers) {
    anim->AddClip("Walk", MoveX("Walk", 2.0f, WrapMode::Loop, 0, 2));
    anim->AddClip("Idle", MoveX("Idle", 1.0f, WrapMode::Loop, 5, 5));
    anim->Play("Walk");
    Step(4, kDt);
    ASSERT_FLOAT_EQ(anim->State("Walk")->Time(), 0.5f);

    EXPECT_TRUE(anim->Play("Walk"));  // already plays: goes on
    EXPECT_FLOAT_EQ(anim->State("Walk")->Time(), 0.5f);
    Step(1, kDt);
    EXPECT_FLOAT_EQ(anim->State("Walk")->Time(), 0.625f);
    // Walk moves one unit per second, so x equals the clip time.
    EXPECT_FLOAT_EQ(X(), 0.625f);

    EXPECT_TRUE(anim->PlayRestart("Walk"));
    EXPECT_FLOAT_EQ(anim->State("Walk")->Time(), 0.0f);

    anim->Play("Idle");
    EXPECT_FALSE(anim->IsPlaying("Walk"));
    EXPECT_FLOAT_EQ(anim->State("Walk")->Time(), 0.0f);  // a stop rewinds
    Step(1, kDt);
    EXPECT_FLOAT_EQ(X(), 5.0f);

    anim->Stop("Idle");
    EXPECT_FALSE(anim->IsPlaying());
    // An unknown name is refused with false and a log entry that lists the clips the player does
    // have, in the order they were added.
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(LoggedContaining("has no clip named \"Missing\" (it has: Walk, Idle)"));
}

TEST_F(AnimationTest, OnceClipPlaysRightAfterPlayAndStopsAtItsEndPose) {
    anim->AddClip("Pop", MoveX("Pop", 0.5f, WrapMode::Once, 0, 4));
    // Names the clip that Play without arguments starts; it has to be added first.
    ASSERT_TRUE(anim->SetDefaultClip("Pop"));
    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying());  // before any frame
    // Asks the same question through the base interface, whose answer must agree with the player's
    // own.
    EXPECT_TRUE(static_cast<ClipPlayback*>(anim)->IsPlaying());
    Step(3, kDt);
    EXPECT_TRUE(anim->IsPlaying());
    Step(1, kDt);  // reaches 0.5
    EXPECT_FALSE(anim->IsPlaying());
    // Ending rewinds the state but leaves the last pose on the object: x stays at 4 while the time
    // goes back to 0.
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_FLOAT_EQ(anim->State("Pop")->Time(), 0.0f);
    // ClipPlayback, as the loading screen uses it.
    EXPECT_TRUE(anim->PlayClip("Pop", true));
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(AnimationTest, StateTimeSpeedLengthAndNormalizedTime) {
    anim->AddClip("Loop", MoveX("Loop", 2.0f, WrapMode::Loop, 0, 2));
    anim->Play("Loop");
    ClipState* s = anim->State("Loop");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->Length(), 2.0f);
    // Set on the player after the clip has started, and it still takes effect: 6 frames of 0.125 s
    // at double speed give 1.5 s.
    anim->SetSpeed(2.0f);
    Step(6, kDt);  // 1.5 s of clip time
    EXPECT_FLOAT_EQ(s->Time(), 1.5f);
    EXPECT_FLOAT_EQ(s->NormalizedTime(), 0.75f);
    Step(4, kDt);  // a looping clip's time keeps growing
    EXPECT_FLOAT_EQ(s->Time(), 2.5f);
    // Time counts finished cycles too, LocalTime only the place within the current one: 2.5 s into
    // a 2 s loop is 0.5. The pose follows LocalTime.
    EXPECT_FLOAT_EQ(s->LocalTime(), 0.5f);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    // A quarter of the 2 s length is 0.5 s. The cycle already played is dropped from the time.
    s->SetNormalizedTime(0.25f);
    EXPECT_FLOAT_EQ(s->Time(), 0.5f);
}

// --- cross-fade --------------------------------------------------------------------------------

TEST_F(AnimationTest, CrossFadeBlendsWeightsLinearlyAndStopsTheFadedOut) {
    // A holds x at 0 and B at 10, so the blended x is ten times B's weight.
    anim->AddClip("A", MoveX("A", 1.0f, WrapMode::Loop, 0, 0));
    anim->AddClip("B", MoveX("B", 1.0f, WrapMode::Loop, 10, 10));
    anim->Play("A");
    Step(1, kDt);
    ASSERT_TRUE(anim->CrossFade("B", 0.5f));
    EXPECT_TRUE(anim->IsPlaying("B"));
    // The fade starts on the next step, not in the call itself.
    EXPECT_FLOAT_EQ(anim->State("B")->Weight(), 0.0f);

    // A 0.5 s fade takes four steps, each moving a quarter of the weight.
    const float expectedB[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float b : expectedB) {
        Step(1, kDt);
        EXPECT_FLOAT_EQ(anim->State("B")->Weight(), b);
        EXPECT_NEAR(X(), 10.0f * b, 1e-4);
        // At full weight for B the fade is over and A has been stopped, which is checked after the
        // loop instead.
        if (b < 1.0f) {
            EXPECT_FLOAT_EQ(anim->State("A")->Weight(), 1.0f - b);
        }
    }
    EXPECT_FALSE(anim->IsPlaying("A"));
    EXPECT_FLOAT_EQ(anim->State("B")->Time(), 0.5f);  // a stopped clip starts from 0
}

TEST_F(AnimationTest, CrossFadeFromNothingBlendsFromTheCurrentPose) {
    // The hop: stop, then fade in over 0.15 s, so each call restarts it.
    anim->AddClip("Hop", MoveX("Hop", 1.0f, WrapMode::Once, 8, 8));
    object->GetTransform().SetLocalPosition(Vec3(4, 0, 0));
    anim->Stop();
    anim->CrossFade("Hop", 0.25f);
    Step(1, kDt);
    // After half the fade the clip weighs 0.5 and the object's own x of 4 fills the rest: 4 * 0.5
    // + 8 * 0.5 = 6. Blending from zero would give 4.
    EXPECT_NEAR(X(), 6.0f, 1e-4);  // halfway between the pose it had and the clip's
    Step(1, kDt);
    EXPECT_NEAR(X(), 8.0f, 1e-4);
    anim->Stop();
    anim->CrossFade("Hop", 0.25f);
    // The first hop had reached 0.25 s, so a 0 here shows that the second one starts over.
    EXPECT_FLOAT_EQ(anim->State("Hop")->Time(), 0.0f);
}

TEST_F(AnimationTest, AKeptStatePlaysAsItsNameDoesAndAnotherPlayersStateIsRefused) {
    anim->AddClip("A", MoveX("A", 1.0f, WrapMode::Loop, 0, 0));
    anim->AddClip("B", MoveX("B", 1.0f, WrapMode::Loop, 10, 10));
    // The references are kept across the later play and fade calls, so the player must not move or
    // recreate its states there.
    ClipState& a = *anim->State("A");
    ClipState& b = *anim->State("B");
    ASSERT_TRUE(anim->Play(a));
    Step(1, kDt);
    ASSERT_TRUE(anim->CrossFade(b, 0.5f));
    Step(2, kDt);
    // Two of the fade's four steps have run, so the weights are even and x is midway between 0 and
    // 10.
    EXPECT_FLOAT_EQ(b.Weight(), 0.5f);
    EXPECT_FLOAT_EQ(a.Weight(), 0.5f);
    EXPECT_NEAR(X(), 5.0f, 1e-4);
    ASSERT_TRUE(anim->CrossFade(a, 0.0f));  // no fade: at full weight at once, the other stopped
    EXPECT_FLOAT_EQ(a.Weight(), 1.0f);
    EXPECT_FALSE(b.IsPlaying());

    GameObject* hopNode = GameObject::Create("Hop", &object->GetTransform());
    auto* hop = hopNode->AddComponent<Animation>();
    // A refused state changes nothing on either side: the child player stays idle, and the owner
    // keeps playing A with B stopped.
    EXPECT_FALSE(hop->Play(b));
    EXPECT_FALSE(hop->CrossFade(b, 0.25f));
    EXPECT_TRUE(LoggedContaining("Animation on \"Animated/Hop\": the clip \"B\" given to play belongs to another player"));
    EXPECT_FALSE(hop->IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_TRUE(a.IsPlaying());
}

// --- sampling, time scale, enable -------------------------------------------------------------

TEST_F(AnimationTest, SamplingWritesThePoseWithoutStoppingWhatPlays) {
    anim->AddClip("Run", MoveX("Run", 1.0f, WrapMode::Loop, 0, 1));
    anim->AddClip("Rewind", MoveX("Rewind", 1.0f, WrapMode::Once, 20, 30));
    anim->Play("Run");
    Step(2, kDt);
    ASSERT_TRUE(anim->Sample("Rewind", 0.5f));
    // Halfway from 20 to 30. The sample is written at once, without a step and without blending in
    // the running clip.
    EXPECT_FLOAT_EQ(X(), 25.0f);
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_FALSE(anim->IsPlaying("Rewind"));
    EXPECT_FLOAT_EQ(anim->State("Run")->Time(), 0.25f);
    ASSERT_TRUE(anim->Sample("Run", 0.0f));  // sampling the running clip itself
    EXPECT_TRUE(anim->IsPlaying("Run"));
    EXPECT_FLOAT_EQ(anim->State("Run")->Time(), 0.25f);
    // Run goes on from 0.25, not from the sampled 0, and its next evaluation overwrites the
    // sampled pose.
    Step(1, kDt);
    EXPECT_FLOAT_EQ(X(), 0.375f);
}

TEST_F(AnimationTest, TimeScaleZeroFreezesClipsFadesAndEvents) {
    auto clip = MoveX("Move", 1.0f, WrapMode::Once, 0, 1);
    clip->AddEvent(0.5f, "Ping");
    anim->AddClip("Move", clip);
    anim->AddClip("Other", MoveX("Other", 1.0f, WrapMode::Loop, 0, 0));
    anim->Play("Other");
    Step(1, kDt);
    anim->CrossFade("Move", 0.5f);
    Step(2, kDt);
    // Two steps in, Move is at 0.25 s and half faded in, so a clip time, a fade and a pending
    // event are all under way when time stops.
    const float time = anim->State("Move")->Time();
    const float weight = anim->State("Move")->Weight();
    Time::SetTimeScale(0.0);
    // At normal scale this would be 3.75 s, enough to finish the fade, fire the event and end the
    // clip.
    Step(30, kDt);
    EXPECT_FLOAT_EQ(anim->State("Move")->Time(), time);
    EXPECT_FLOAT_EQ(anim->State("Move")->Weight(), weight);
    EXPECT_TRUE(anim->IsPlaying("Move"));
    EXPECT_TRUE(anim->IsPlaying("Other"));
    EXPECT_EQ(receiver->pings, 0);
    Time::SetTimeScale(1.0);
    // One more second finishes the fade, which stops Other, passes the key at 0.5 and takes Move
    // past its end, so nothing is left playing.
    Step(8, kDt);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(receiver->pings, 1);
}


TEST_F(AnimationTest, AnUnscaledPlayerMovesAtTimeScaleZeroBesideAFrozenOne) {
    GameObject* pausedPage = GameObject::Create("PausedPage");
    Animation* unscaled = pausedPage->AddComponent<Animation>();
    unscaled->unscaledTime = true;
    auto clip = MoveX("Move", 0.5f, WrapMode::Once, 0, 1);
    clip->AddEvent(0.25f, "Ping");
    unscaled->AddClip("Move", clip);
    // Added after the clip, so the event's operation can't be tied to the components present at
    // AddClip.
    AnimEventReceiver* pageReceiver = pausedPage->AddComponent<AnimEventReceiver>();
    anim->AddClip("Move", MoveX("Move", 0.5f, WrapMode::Once, 0, 1));
    Time::SetTimeScale(0.0);
    unscaled->Play("Move");
    anim->Play("Move");
    Step(2, kDt);
    // Two frames make 0.25 s, half of the clip, and land exactly on the event key.
    EXPECT_FLOAT_EQ(pausedPage->GetTransform().LocalPosition().x, 0.5f);
    EXPECT_EQ(pageReceiver->pings, 1);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Step(2, kDt);
    EXPECT_FALSE(unscaled->IsPlaying());
    EXPECT_FLOAT_EQ(pausedPage->GetTransform().LocalPosition().x, 1.0f);
    EXPECT_TRUE(anim->IsPlaying());
    // A half time scale doesn't slow it either.
    Time::SetTimeScale(0.5);
    unscaled->PlayRestart("Move");
    // Four frames are the full 0.5 s. Scaled by half they would reach only 0.25 s and the clip
    // would still be playing.
    Step(4, kDt);
    EXPECT_FALSE(unscaled->IsPlaying());
    // The scale is static state and not a member of the player, so it is put back before the test
    // ends.
    Time::SetTimeScale(1.0);
}
TEST_F(AnimationTest, ADisabledPlayerStopsEvaluatingAndResumesWhereItWas) {
    anim->AddClip("Move", MoveX("Move", 4.0f, WrapMode::Once, 0, 4));
    anim->Play("Move");
    Step(2, kDt);
    anim->SetEnabled(false);
    Step(4, kDt);
    EXPECT_FLOAT_EQ(anim->State("Move")->Time(), 0.25f);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    anim->SetEnabled(true);
    Step(2, kDt);
    // The four frames spent disabled are not caught up: 0.25 s from before plus 0.25 s after gives
    // 0.5.
    EXPECT_FLOAT_EQ(X(), 0.5f);
    // Deactivating the object pauses in the same way as disabling the component; the time is kept,
    // not rewound.
    object->SetActive(false);
    Step(2, kDt);
    EXPECT_FLOAT_EQ(anim->State("Move")->Time(), 0.5f);
}

// --- what clips animate ---------------------------------------------------------------------

TEST_F(AnimationTest, NestedPlayersPlayAtOnce) {
    // A body clip on the parent and a hop clip on the child node, as the character's two animators.
    GameObject* hopNode = GameObject::Create("Hop", &object->GetTransform());
    auto* hop = hopNode->AddComponent<Animation>();
    anim->AddClip("Walk", MoveX("Walk", 1.0f, WrapMode::Loop, 0, 1));
    auto hopClip = Clip("HopWalk", 0.5f, WrapMode::Once);
    // Moves a different axis on the child's own object, so the two players' results can be told
    // apart.
    hopClip->AddCurve("", "", "position.y", AnimationCurve::Linear(0, 0, 0.5f, 1));
    hop->AddClip("HopWalk", hopClip);
    anim->Play("Walk");
    hop->Play("HopWalk");
    Step(2, kDt);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    EXPECT_FLOAT_EQ(hopNode->GetTransform().LocalPosition().y, 0.5f);
    // The child has no x of its own, so its world x is the parent's walk.
    EXPECT_FLOAT_EQ(hopNode->GetTransform().Position().x, 0.25f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_TRUE(hop->IsPlaying());
}

TEST_F(AnimationTest, PathsRotationScaleActiveAndComponentChannels) {
    GameObject* model = GameObject::Create("Model", &object->GetTransform());
    GameObject* spark = GameObject::Create("Spark", &model->GetTransform());
    auto* tint = spark->AddComponent<AnimTint>();
    auto clip = Clip("All", 1.0f, WrapMode::Once);
    // Paths start below the player's object and separate levels with a slash. Two curves feed one
    // rotation here, so the angles must be combined before it is written.
    clip->AddCurve("Model", "", "rotation.y", AnimationCurve::Linear(0, 0, 1, 180));
    clip->AddCurve("Model", "", "rotation.x", AnimationCurve::Constant(0, 1, 120));  // past 90: no re-folding
    clip->AddCurve("Model", "", "scale.z", AnimationCurve::Linear(0, 1, 1, 3));
    // Constant keys step instead of interpolating: the object is inactive before 0.5 s and active
    // from then on.
    clip->AddCurve("Model/Spark", "", "active", AnimationCurve({{0, 0, 0, 0, KeyMode::Constant, false},
                                                                  {0.5f, 1, 0, 0, KeyMode::Constant, false}}));
    clip->AddCurve("Model/Spark", "AnimTint", "color.a", AnimationCurve::Linear(0, 1, 1, 0));
    clip->AddCurve("Model/Spark", "AnimTint", "intensity", AnimationCurve::Linear(0, 0, 1, 2));
    anim->AddClip("All", clip);
    anim->Play("All");
    Step(2, kDt);
    EXPECT_FALSE(spark->ActiveSelf());
    // At 0.25 s alpha has dropped from 1 to 0.75. The component is written even though its object
    // is inactive at that moment.
    EXPECT_FLOAT_EQ(tint->color.a, 0.75f);
    EXPECT_FLOAT_EQ(tint->intensity, 0.5f);
    Step(2, kDt);
    Quat expected = FromEuler(Vec3(120, 90, 0));
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(model->GetTransform().LocalRotation(), expected)), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(model->GetTransform().LocalScale().z, 2.0f);
    // The step to 1 already counts at exactly 0.5 s.
    EXPECT_TRUE(spark->ActiveSelf());
    Step(2, kDt);
    // Only y has moved on, to 180 * 0.75 = 135. Reading angles back from the rotation could turn
    // an x of 120 into an equivalent set with other y and z, and the curves would then mix badly.
    expected = FromEuler(Vec3(120, 135, 0));
    EXPECT_NEAR(std::abs(glm::dot(model->GetTransform().LocalRotation(), expected)), 1.0f, 1e-5);
}

// --- bad content ----------------------------------------------------------------------------

TEST_F(AnimationTest, MissingPathsAndOperationsAreReportedOnceAndTheRestPlays) {
    std::vector<ContentError> errors;
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({
        "length": 1, "wrap": "loop",
        "curves": [{"path": "Model/Gone", "property": "position.y", "keys": [[0, 0], [1, 1]]},
                   {"path": "", "property": "position.x", "mode": "linear", "keys": [[0, 0], [1, 1]]}],
        "events": [{"time": 0.25, "operation": "NoSuchOperation"}, {"time": 0.5, "operation": "Ping"}]})"),
                                        "Broken", "clips/Broken.json", errors);
    // The clip is well formed by itself. Whether a path or an operation exists depends on the
    // object that plays it, so those errors show up only later.
    ASSERT_TRUE(errors.empty());
    anim->AddClip("Broken", clip);
    anim->Play("Broken");
    // 2.5 s takes the clip through the bad event at 0.25, 1.25 and 2.25, yet it is reported a
    // single time. Ping still fires at 0.5, 1.5 and 2.5.
    Step(20, kDt);
    EXPECT_TRUE(LoggedContaining("clips/Broken.json: curves[0] (\"Model/Gone\" Transform.position.y): no object "
                                 "\"Model/Gone\" under \"Animated\""));
    EXPECT_TRUE(LoggedContaining("clips/Broken.json: the event at 0.25 s calls \"NoSuchOperation\", but no "
                                 "component of \"Animated\" has that operation"));
    EXPECT_EQ(ErrorCount(), 2);  // each once, though the clip looped
    EXPECT_EQ(receiver->pings, 3);
    // The valid curve keeps working beside the broken one: 0.5 s into the third cycle x is 0.5.
    EXPECT_FLOAT_EQ(X(), 0.5f);
}

}  // namespace quill::test
