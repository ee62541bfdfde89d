// Timed routines: start semantics, every wait kind, time scale, lifetime with the object, stopping.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

// Component the routines run on. Each routine appends a string to marks as it gets past a step, so
// comparing the list checks both the order in which code ran and that stopped code did not run.
class Host : public Component {
public:
    std::vector<std::string> marks;
    Routine Marks(std::function<Routine(Host&)> body) { return body(*this); }
};

class RoutineTest : public test::HeadlessFixture {
protected:
    // The default name matters: the slot test expects the logged error to quote "host".
    Host& MakeHost(const std::string& name = "host") { return *GameObject::Create(name)->AddComponent<Host>(); }
};

// Leaves n + 1 marks: "start" inside the start call, then one per frame waited. With n = 2 the
// second resume writes "frame2", leaves the loop and finishes the routine in that same step.
Routine WaitFrames(Host& h, int n) {
    h.marks.push_back("start");
    for (int i = 0; i < n; ++i) {
        co_await NextFrame{};
        h.marks.push_back("frame" + std::to_string(i + 1));
    }
}

TEST_F(RoutineTest, RunsToItsFirstWaitInsideTheStartCall) {
    Host& h = MakeHost();
    RoutineHandle handle = h.StartRoutine(WaitFrames(h, 2));
    EXPECT_EQ(h.marks, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(handle.IsRunning());
    Step();
    EXPECT_EQ(h.marks.size(), 2u);
    Step();
    EXPECT_EQ(h.marks.size(), 3u);
    EXPECT_FALSE(handle.IsRunning()) << "the handle reads as finished";
}

Routine ZeroWait(Host& h) {
    co_await Seconds{0};
    h.marks.push_back("after zero");
}

TEST_F(RoutineTest, AWaitOfZeroStillYieldsOneFrame) {
    Host& h = MakeHost();
    h.StartRoutine(ZeroWait(h));
    EXPECT_TRUE(h.marks.empty());
    Step();
    EXPECT_EQ(h.marks, (std::vector<std::string>{"after zero"}));
}

// Counts game time, so the time scale stretches or freezes it; Real below is the same wait on
// unscaled time.
Routine Scaled(Host& h, double s) {
    co_await Seconds{s};
    h.marks.push_back("scaled");
}
Routine Real(Host& h, double s) {
    co_await RealSeconds{s};
    h.marks.push_back("real");
}
// Has no end of its own, so it stops only when something stops it. Its "f" marks count the frames
// it was resumed in.
Routine Frames(Host& h) {
    for (;;) {
        co_await NextFrame{};
        h.marks.push_back("f");
    }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsOnly) {
    Host& h = MakeHost();
    Time::SetTimeScale(0.0);
    h.StartRoutine(Scaled(h, 0.1));
    h.StartRoutine(Real(h, 0.1));
    h.StartRoutine(Frames(h));
    Step(10);  // 0.167 real seconds
    EXPECT_EQ(std::count(h.marks.begin(), h.marks.end(), "f"), 10) << "frame waits keep running";
    EXPECT_EQ(std::count(h.marks.begin(), h.marks.end(), "real"), 1);
    EXPECT_EQ(std::count(h.marks.begin(), h.marks.end(), "scaled"), 0);
    Time::SetTimeScale(1.0);
    // Six frames of 1/60 s make up the 0.1 s wait. None of it was used up during the ten frozen
    // frames.
    Step(6);
    EXPECT_EQ(std::count(h.marks.begin(), h.marks.end(), "scaled"), 1);
}

TEST_F(RoutineTest, ScaledWaitEndsOnTheFrameItsTimeIsReached) {
    Host& h = MakeHost();
    Step();  // time = 1/60
    h.StartRoutine(Scaled(h, 0.2));
    // The wait starts at 1/60 s and 0.2 s is 12 frames. After 11 steps only about 0.183 s has
    // passed, so nothing may be marked yet.
    Step(11);
    EXPECT_TRUE(h.marks.empty());
    Step();  // exactly 0.2 s later
    EXPECT_EQ(h.marks.size(), 1u);
}

Routine TwiceEndOfFrame(Host& h) {
    co_await EndOfFrame{};
    h.marks.push_back("eof1@" + std::to_string(Time::FrameCount()));
    co_await EndOfFrame{};
    h.marks.push_back("eof2@" + std::to_string(Time::FrameCount()));
}

// Starts the routine from inside a frame's update rather than between steps, so the first wait can
// end in that very frame. The frame count check keeps later updates from starting it again.
class EofStarter : public Host {
protected:
    void OnUpdate() override {
        if (Time::FrameCount() == 1) StartRoutine(TwiceEndOfFrame(*this));
    }
};

TEST_F(RoutineTest, EndOfFrameWaitsResumeHeadlessAtTheEndOfEachFrame) {
    auto* h = GameObject::Create("h")->AddComponent<EofStarter>();
    Step(3);
    // The second wait begins during the end of frame 1, and must hold until the end of frame 2
    // instead of resuming at once.
    EXPECT_EQ(h->marks, (std::vector<std::string>{"eof1@1", "eof2@2"}));
}

// The flag is taken by reference so the condition sees the test's later changes. The variable must
// therefore outlive the routine.
Routine WhileFlag(Host& h, bool& flag) {
    co_await While{[&] { return flag; }};
    h.marks.push_back("released");
}

TEST_F(RoutineTest, WhileIsTestedOncePerFrame) {
    Host& h = MakeHost();
    bool flag = false;
    h.StartRoutine(WhileFlag(h, flag));
    EXPECT_TRUE(h.marks.empty()) << "even a false condition yields a frame";
    Step();
    EXPECT_EQ(h.marks.size(), 1u);
    flag = true;
    h.StartRoutine(WhileFlag(h, flag));
    Step(5);
    EXPECT_EQ(h.marks.size(), 1u);
    flag = false;
    Step();
    EXPECT_EQ(h.marks.size(), 2u);
}

TEST_F(RoutineTest, EndsWithDeactivationOfItsObjectButNotWithDisablingTheComponent) {
    Host& h = MakeHost();
    h.StartRoutine(Frames(h));
    h.SetEnabled(false);
    Step(2);
    EXPECT_EQ(h.marks.size(), 2u) << "a disabled component's routines go on";
    h.GetGameObject().SetActive(false);
    Step(2);
    EXPECT_EQ(h.marks.size(), 2u);
    h.GetGameObject().SetActive(true);
    Step(2);
    EXPECT_EQ(h.marks.size(), 2u) << "reactivation does not bring a stopped routine back";
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    Host& h = MakeHost();
    h.GetGameObject().SetActive(false);
    // The routine is created here but its body does not run: even "start", which comes before the
    // first wait, is missing from the marks.
    RoutineHandle handle = h.StartRoutine(WaitFrames(h, 1));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(h.marks.empty());
    EXPECT_EQ(ErrorCount(), 1);
}

Routine Child(Host& h) {
    h.marks.push_back("child start");
    co_await NextFrame{};
    h.marks.push_back("child end");
}
Routine Parent(Host& h) {
    co_await Child(h);
    h.marks.push_back("parent after child");
    co_await NextFrame{};
    h.marks.push_back("parent end");
}

// The child runs to its first wait inside the parent's start call. When it finishes in the first
// step, the parent goes on in that same step up to its own next wait.
TEST_F(RoutineTest, AwaitedRoutineRunsAsAChild) {
    Host& h = MakeHost();
    h.StartRoutine(Parent(h));
    EXPECT_EQ(h.marks, (std::vector<std::string>{"child start"}));
    Step();
    EXPECT_EQ(h.marks, (std::vector<std::string>{"child start", "child end", "parent after child"}));
    Step();
    EXPECT_EQ(h.marks.back(), "parent end");
}

TEST_F(RoutineTest, StoppedRoutineNeverRunsItsRemainingCode) {
    Host& h = MakeHost();
    RoutineHandle nested = h.StartRoutine(Parent(h));
    RoutineHandle plain = h.StartRoutine(Scaled(h, 0.01));
    // Stopped while the parent is waiting on its child, so neither "child end" nor "parent after
    // child" may appear. The other routine is stopped through its owner; its 0.01 s wait would
    // otherwise have ended within the first step.
    nested.Stop();
    h.StopRoutine(plain);
    Step(5);
    EXPECT_EQ(h.marks, (std::vector<std::string>{"child start"}));
    EXPECT_EQ(runtime->Routines().RunningCount(), 0u);
}

Routine StopsItsOwnObject(Host& h) {
    h.marks.push_back("a");
    co_await NextFrame{};
    h.GetGameObject().SetActive(false);
    h.marks.push_back("b");  // runs: the stop takes effect at the next wait
    co_await NextFrame{};
    h.marks.push_back("c");
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsObjectEndsAtItsNextWait) {
    Host& h = MakeHost();
    h.StartRoutine(StopsItsOwnObject(h));
    Step(3);
    EXPECT_EQ(h.marks, (std::vector<std::string>{"a", "b"}));
}

// Frames loops forever, so a running count of zero can only come from the owner's destruction. The
// checks after it ask the runtime and no longer touch h.
TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutines) {
    Host& h = MakeHost();
    h.StartRoutine(Frames(h));
    Step();
    runtime->Destroy(h.GetGameObject());
    Step(3);
    EXPECT_EQ(runtime->Routines().RunningCount(), 0u);
}

// The tag is taken by value so the routine holds its own copy. A reference to the caller's
// temporary string would dangle once the routine resumes after its wait.
Routine Tagged(Host& h, std::string tag) {
    h.marks.push_back(tag + " start");
    co_await NextFrame{};
    h.marks.push_back(tag + " end");
}

TEST_F(RoutineTest, ASlotRestartStopsTheRoutineBeforeAndRunsTheNewOne) {
    Host& h = MakeHost();
    RoutineSlot slot;
    slot.Restart(h, Tagged(h, "a"));
    EXPECT_TRUE(slot.IsRunning());
    slot.Restart(h, Tagged(h, "b"));
    Step();
    EXPECT_EQ(h.marks, (std::vector<std::string>{"a start", "b start", "b end"})) << "the first never ends";
    EXPECT_FALSE(slot.IsRunning());

    slot.Restart(h, Tagged(h, "c"));
    h.GetGameObject().SetActive(false);
    slot.Restart(h, Tagged(h, "d"));  // an inactive owner starts nothing: the slot is left empty
    EXPECT_FALSE(slot.IsRunning());
    EXPECT_TRUE(Logged("Couldn't start a routine: the object \"host\" is inactive"));
}

TEST_F(RoutineTest, StoppingAllOfOneOwnerStopsOnlyItsOwnAfterOthersHaveFinished) {
    Host& h = MakeHost("h");
    Host& other = MakeHost("other");
    h.StartRoutine(Tagged(h, "short"));  // finishes and leaves the lists before the stop
    h.StartRoutine(WaitFrames(h, 5));
    other.StartRoutine(WaitFrames(other, 5));
    h.StartRoutine(Tagged(h, "late"));
    Step();
    h.StartRoutine(Tagged(h, "next"));
    // By now "short" and "late" have finished in the step above, leaving the frame counter and
    // "next" to stop. "next" has already marked its start, but its end must never appear.
    h.StopAllRoutines();
    Step(6);
    EXPECT_EQ(h.marks, (std::vector<std::string>{"short start", "start", "late start", "short end", "frame1",
                                                 "late end", "next start"}));
    // One start mark plus five frames; the seven steps in total are more than enough for it to
    // finish.
    EXPECT_EQ(other.marks.size(), 6u) << "the other owner's routine ran to its end";

    h.StartRoutine(Tagged(h, "after"));
    Step();
    EXPECT_EQ(h.marks.back(), "after end") << "the owner starts routines again";
}

}  // namespace
}  // namespace quill
