/*
 * Drives component-owned coroutines from their first line to their end. Start takes over the
 * coroutine frame, records it in a shared state and runs it at once up to its first wait. Each
 * wait writes its kind and end into that state, and the two resume passes read it to decide when
 * the innermost frame continues. Awaited children share the state of the routine that awaits them.
 * Stopping destroys the frames immediately, unless the routine is executing, in which case Resume
 * does it once control returns. Finished records leave the list only in Compact.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace quill {
namespace {

// Numbers the waits in the order they begin, so ResumeEndOfFrame can tell waits made before its
// pass from those made during it.
uint64_t g_yieldSequence = 0;

// Ends a routine whose frames are not executing: destroying the root frame destroys the awaited children too.
void DestroyFrames(detail::RoutineState& s) {
    // The handles are cleared before the frame is destroyed: destructors of the coroutine's locals
    // run here, and one that stops this routine again must find no frame left to destroy.
    if (s.root) {
        auto root = s.root;
        s.root = {};
        s.leaf = {};
        root.destroy();
    }
    s.finished = true;
    s.condition = nullptr;
}

void RequestStop(detail::RoutineState& s) {
    if (s.finished) return;
    s.stopRequested = true;
    // A frame can't be destroyed while its own code executes, so for a running routine only the
    // flag is set and Resume destroys the frames afterwards.
    if (!s.running) DestroyFrames(s);
}

}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    // Start empties the handle through Release, so a started root is not destroyed here. An
    // awaited child stays owned by its Routine object, and so goes with it.
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    auto& child = m_handle.promise();
    child.parent = parent;
    child.state = parent.promise().state;
    // The child becomes the frame that later passes resume; without this they would resume the
    // parent in the middle of its await.
    if (child.state) child.state->leaf = m_handle;
    return m_handle;
}

namespace detail {

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept {
    RoutinePromise& p = h.promise();
    RoutineState* s = p.state;
    // Control goes back to the parent only if the routine is still wanted. Otherwise the no-op
    // handle returns control to Resume, which destroys the whole chain from the root.
    if (p.parent && s && !s->finished && !s->stopRequested) {
        s->leaf = p.parent;
        return p.parent;  // the awaiting routine continues at once
    }
    if (s) s->finished = true;
    return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() {
    Log::Error("A routine ended with an exception");
    // Final suspension follows and sees this flag, so an exception in a child ends the parents too
    // instead of continuing them.
    if (state) state->finished = true;
}

std::suspend_always RoutinePromise::Wait(WaitKind kind, double until) {
    if (state) {
        state->wait = kind;
        state->until = until;
        Runtime* r = Runtime::Current();
        // ResumeDue skips a routine until frameCount exceeds this value: Seconds{0} awaited in
        // frame 10 continues in frame 11 at the earliest.
        state->yieldFrame = r ? r->GetTime().frameCount : 0;
        state->yieldSequence = ++g_yieldSequence;
    }
    return {};
}

std::suspend_always RoutinePromise::await_transform(NextFrame) { return Wait(WaitKind::NextFrame); }
std::suspend_always RoutinePromise::await_transform(EndOfFrame) { return Wait(WaitKind::EndOfFrame); }
std::suspend_always RoutinePromise::await_transform(Seconds s) {
    Runtime* r = Runtime::Current();
    // The end is stored as an absolute time: Seconds{2} awaited at 12.5 is due at 14.5, and
    // doesn't get nearer while scaled time stands still.
    return Wait(WaitKind::ScaledTime, (r ? r->GetTime().time : 0.0) + s.value);
}
std::suspend_always RoutinePromise::await_transform(RealSeconds s) {
    Runtime* r = Runtime::Current();
    return Wait(WaitKind::RealTime, (r ? r->GetTime().unscaledTime : 0.0) + s.value);
}
std::suspend_always RoutinePromise::await_transform(While w) {
    if (state) state->condition = std::move(w.condition);
    return Wait(WaitKind::While);
}

}  // namespace detail

void RoutineHandle::Stop() {
    if (auto s = m_state.lock()) RequestStop(*s);
    m_state.reset();
}

void RoutineSlot::Restart(Component& owner, Routine routine) {
    // Stopping comes first because starting runs the new routine up to its first wait, and the old
    // one must not be live beside it.
    Stop();
    *this = owner.StartRoutine(std::move(routine));
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    auto state = std::make_shared<detail::RoutineState>();
    state->owner = &owner;
    state->ownerLife = owner.LifeToken();
    state->root = handle;
    state->leaf = handle;
    handle.promise().state = state.get();
    // Listed before the first Resume, so code that runs in it can already stop the routine through
    // its owner.
    m_routines.push_back(state);
    owner.m_listedRoutines.push_back(state.get());
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Resume(detail::RoutineState& s) {
    if (s.finished || !s.leaf) return;
    // Cleared before resuming because the coroutine writes its next wait during resume(); clearing
    // afterwards would wipe that.
    s.wait = detail::WaitKind::None;
    s.condition = nullptr;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.finished || s.stopRequested) DestroyFrames(s);
}

// Tolerance for waits that end on an exact frame boundary despite summed floating-point frame times.
constexpr double kTimeEpsilon = 1e-9;

void RoutineScheduler::ResumeDue() {
    Runtime* r = Runtime::Current();
    if (!r) return;
    // While the depth is above zero Compact does nothing, so indexes stay valid even if a resumed
    // routine calls StopAll.
    ++m_passDepth;
    const TimeState& t = r->GetTime();
    // Routines started while this pass runs are not resumed in it (they yielded this frame).
    size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = m_routines[i];  // keep alive through resumption
        if (s->finished || s->running || s->yieldFrame >= t.frameCount) continue;
        // The owner may be freed already; its life token is checked so that the owner pointer is
        // not touched.
        if (!s->ownerLife->alive) {
            RequestStop(*s);
            continue;
        }
        bool due = false;
        switch (s->wait) {
            case detail::WaitKind::NextFrame: due = true; break;
            case detail::WaitKind::ScaledTime: due = t.time + kTimeEpsilon >= s->until; break;
            case detail::WaitKind::RealTime: due = t.unscaledTime + kTimeEpsilon >= s->until; break;
            // A While without a condition ends at its first test.
            case detail::WaitKind::While: due = !s->condition || !s->condition(); break;
            case detail::WaitKind::EndOfFrame:
            case detail::WaitKind::None: break;
        }
        if (due) Resume(*s);
    }
    --m_passDepth;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Only waits that began before this pass: a routine that waits for the end of the frame again continues
    // at the end of the next frame.
    uint64_t passStart = g_yieldSequence;
    ++m_passDepth;
    size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        auto s = m_routines[i];
        if (s->finished || s->running || s->wait != detail::WaitKind::EndOfFrame) continue;
        if (s->yieldSequence > passStart) continue;
        if (!s->ownerLife->alive) {
            RequestStop(*s);
            continue;
        }
        Resume(*s);
    }
    --m_passDepth;
    Compact();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    // The owner's own list, in the order started; it changes only when the scheduler compacts, which a stop
    // never does.
    const std::vector<detail::RoutineState*>& listed = owner.m_listedRoutines;
    // Entries that have finished but aren't compacted yet are passed over by RequestStop.
    for (size_t i = 0, n = listed.size(); i < n && i < listed.size(); ++i) RequestStop(*listed[i]);
}

void RoutineScheduler::StopAll() {
    for (auto& s : m_routines) RequestStop(*s);
    Compact();
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(m_routines.begin(), m_routines.end(),
                                             [](const auto& s) { return !s->finished; }));
}

void RoutineScheduler::Compact() {
    if (m_passDepth > 0) return;  // never while a pass walks the list
    std::erase_if(m_routines, [](const auto& s) {
        if (!s->finished || s->running) return false;
        // A freed owner has taken its list with it, so only a living one is updated.
        if (s->ownerLife->alive) std::erase(s->owner->m_listedRoutines, s.get());
        return true;
    });
}

}  // namespace quill
