// Frame time of the current runtime: scaled, unscaled and smoothed frame time, time scale, the fixed physics
// step, frame count and clocks. `Time::` reads the current runtime; the runtime writes its TimeState.
#pragma once

#include <cstdint>

namespace quill {

struct TimeState {
    double deltaTime = 0.0;          // scaled frame time
    double unscaledDeltaTime = 0.0;  // real frame time (capped)
    double smoothDeltaTime = 0.0;    // smoothed scaled frame time
    double timeScale = 1.0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double time = 0.0;            // scaled seconds since start, this frame included
    double unscaledTime = 0.0;    // real seconds since start, this frame included
    double frameStartTime = 0.0;  // real seconds at the start of this frame (the trace's "t")
    double sceneLoadTime = 0.0;   // `time` when the active scene was loaded
    double fixedAccumulator = 0.0;
    uint64_t frameCount = 0;  // frames started so far; the current frame's number during a step
    bool inFixedStep = false;
};

class Time {
public:
    static double DeltaTime();
    static double UnscaledDeltaTime();
    static double SmoothDeltaTime();
    static double TimeScale();
    static void SetTimeScale(double scale);
    static double FixedDeltaTime();
    static double SinceStart();
    static double UnscaledSinceStart();
    static double SinceSceneLoad();
    static double FrameStartTime();
    static uint64_t FrameCount();
};

}  // namespace quill
