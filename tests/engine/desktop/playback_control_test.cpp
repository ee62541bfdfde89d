// The controls of a watched run: how many fixed steps each drawn frame runs for the real time that passed, at
// each speed, paused, stepped, after a hitch; which keys are the controls; the overlay's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/desktop/PlaybackControl.h"

namespace quill {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Steps of each of `frames` drawn frames `real` seconds apart.
std::vector<int> Frames(PlaybackControl& control, int frames, double real) {
    std::vector<int> steps;
    for (int i = 0; i < frames; ++i) steps.push_back(control.Advance(real));
    return steps;
}

int Sum(const std::vector<int>& steps) {
    int n = 0;
    for (int s : steps) n += s;
    return n;
}

TEST(PlaybackControlTest, EachSpeedRunsItsShareOfTheRealTimeInWholeSteps) {
    struct Case {
        double speed;
        double real;      // seconds between drawn frames
        int mostPerFrame;  // steps in one drawn frame, at most
    };
    // A second of drawn frames: a 60 Hz display, and a slow one drawing 20 frames a second (steps are never
    // skipped, drawings are: three steps a frame at 1x).
    const std::vector<Case> cases{{0.25, 1.0 / 60, 1}, {0.5, 1.0 / 60, 1}, {1, 1.0 / 60, 1}, {2, 1.0 / 60, 2},
                                  {4, 1.0 / 60, 4},    {8, 1.0 / 60, 8},   {1, 1.0 / 20, 3}, {8, 1.0 / 20, 24}};
    for (const Case& c : cases) {
        PlaybackControl control(kStep);
        control.SetSpeed(c.speed);
        ASSERT_DOUBLE_EQ(control.Speed(), c.speed);
        const std::vector<int> steps = Frames(control, static_cast<int>(1.0 / c.real + 0.5), c.real);
        EXPECT_EQ(Sum(steps), static_cast<int>(60 * c.speed)) << c.speed << "x, frames " << c.real << " s apart";
        for (int s : steps) EXPECT_LE(s, c.mostPerFrame) << c.speed << "x";
    }
    // A quarter speed runs a step every fourth frame, evenly.
    PlaybackControl slow(kStep);
    slow.SetSpeed(0.25);
    EXPECT_EQ(Frames(slow, 8, kStep), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(PlaybackControlTest, PausedRunsOnlyTheStepsAskedForAndResumesWithoutABurst) {
    PlaybackControl control(kStep);
    EXPECT_EQ(control.Advance(kStep), 1);
    EXPECT_TRUE(control.Press("Space"));
    EXPECT_TRUE(control.Paused());
    EXPECT_EQ(Sum(Frames(control, 30, kStep)), 0) << "paused, real time passes and nothing runs";
    EXPECT_TRUE(control.Press("Right"));
    EXPECT_EQ(control.Advance(kStep), 1);
    EXPECT_EQ(control.Advance(kStep), 0) << "one step per press";
    for (int i = 0; i < 3; ++i) control.Press("Right");
    EXPECT_EQ(control.Advance(0.0), 3) << "presses within one drawn frame all count";
    control.Press("Space");
    EXPECT_FALSE(control.Paused());
    EXPECT_EQ(control.Advance(kStep), 1) << "the time spent paused is not owed";
    EXPECT_TRUE(control.Press("Right")) << "taken while playing too";
    EXPECT_EQ(control.Advance(kStep), 1) << "but it adds nothing to a playing run";
}

TEST(PlaybackControlTest, ARealTimeHitchIsNotMadeUpWithABurstOfSteps) {
    PlaybackControl control(kStep);
    const int most = static_cast<int>(PlaybackControl::kMaxRealFrame / kStep + 1e-9);
    EXPECT_EQ(control.Advance(5.0), most);
    EXPECT_EQ(control.Advance(kStep), 1) << "and then goes on at its pace";
    EXPECT_EQ(control.Advance(-1.0), 0) << "a clock going back runs nothing";
}

TEST(PlaybackControlTest, TheSpeedKeysStepThroughTheSpeedsAndStopAtTheEnds) {
    PlaybackControl control(kStep);
    std::vector<double> seen;
    for (const char* key : {"+", "=", "Keypad +", "+", "+"}) {
        EXPECT_TRUE(control.Press(key)) << key;
        seen.push_back(control.Speed());
    }
    for (int i = 0; i < 6; ++i) {
        control.Press(i % 2 ? "-" : "Keypad -");
        seen.push_back(control.Speed());
    }
    EXPECT_EQ(seen, (std::vector<double>{2, 4, 8, 8, 8, 4, 2, 1, 0.5, 0.25, 0.25}));
    control.SetSpeed(3.0);
    EXPECT_DOUBLE_EQ(control.Speed(), 2.0) << "the nearest step (ties go to the slower)";
}

TEST(PlaybackControlTest, OnlyTheControlsAreTakenAndEscapeEndsTheRun) {
    PlaybackControl control(kStep);
    for (const char* key : {"A", "Left", "Return", "Y", "Keypad 8", ""}) {
        EXPECT_FALSE(control.Press(key)) << key;
        EXPECT_FALSE(PlaybackControl::IsControlKey(key)) << key;
    }
    EXPECT_FALSE(control.EndRequested());
    EXPECT_TRUE(control.Press("Escape"));
    EXPECT_TRUE(control.EndRequested());
    EXPECT_TRUE(PlaybackControl::IsControlKey("Keypad -"));
}

TEST(PlaybackControlTest, TheOverlaySaysTheTimeTheFrameAndTheSpeedAndAChangeIsReportedOnce) {
    PlaybackControl control(kStep);
    EXPECT_TRUE(control.TakeChange()) << "the first frame is always shown";
    EXPECT_FALSE(control.TakeChange());
    EXPECT_EQ(control.Describe(1.5, 90), "1.50 s  frame 90  1x");
    control.Press("-");
    control.Press("-");
    control.Press("Space");
    EXPECT_TRUE(control.TakeChange());
    EXPECT_FALSE(control.TakeChange());
    EXPECT_EQ(control.Describe(12.345, 741), "12.35 s  frame 741  0.25x  paused");
    control.Press("Right");
    EXPECT_FALSE(control.TakeChange()) << "a step shows itself by running";
}

}  // namespace
}  // namespace quill
