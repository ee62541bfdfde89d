/*
 * Answers each query from the current runtime's TimeState, or from a constant default when no
 * runtime is current, so reads then give a delta of 0 and a scale of 1. Only SetTimeScale writes.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill {
namespace {
const TimeState& State() {
    static const TimeState none;
    Runtime* r = Runtime::Current();
    return r ? r->GetTime() : none;
}
}  // namespace

double Time::DeltaTime() {
    const TimeState& t = State();
    // Within a fixed step, callers get that step's length, so the same code works in both kinds of
    // update.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
double Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::SmoothDeltaTime() { return State().smoothDeltaTime; }
double Time::TimeScale() { return State().timeScale; }
void Time::SetTimeScale(double scale) {
    Runtime* r = Runtime::Current();
    if (!r) return;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(scale >= 0.0) || scale > 100.0) {
        Log::Error("Time scale " + std::to_string(scale) + " is outside 0-100; ignored");
        return;
    }
    r->GetTime().timeScale = scale;
}
double Time::FixedDeltaTime() { return State().fixedDeltaTime; }
double Time::SinceStart() { return State().time; }
double Time::UnscaledSinceStart() { return State().unscaledTime; }
double Time::SinceSceneLoad() { return State().time - State().sceneLoadTime; }
double Time::FrameStartTime() { return State().frameStartTime; }
uint64_t Time::FrameCount() { return State().frameCount; }

}  // namespace quill
