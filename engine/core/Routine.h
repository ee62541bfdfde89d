// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
// `co_await NextFrame{}`, `Seconds{s}` (scaled), `RealSeconds{s}`, `EndOfFrame{}`, `While{pred}`, or another Routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace quill {

class Component;

// Wait kinds. Every wait yields at least one frame (a wait of 0 included); `While` is tested once per frame,
// from the next frame on, and ends the first time the condition is false.
struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    double value = 0.0;
};
struct RealSeconds {
    double value = 0.0;
};
struct While {
    std::function<bool()> condition;
};

namespace detail {

enum class WaitKind { None, NextFrame, ScaledTime, RealTime, While, EndOfFrame };

struct RoutinePromise;

// The scheduler's record of one started routine, shared with its handles.
struct RoutineState {
    Component* owner = nullptr;
    std::shared_ptr<Life> ownerLife;
    std::coroutine_handle<RoutinePromise> root;
    std::coroutine_handle<RoutinePromise> leaf;  // the innermost routine that is waiting
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::function<bool()> condition;
    uint64_t yieldFrame = 0;
    uint64_t yieldSequence = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

}  // namespace detail

// The return type of a routine function: `Routine Blink() { co_await Seconds{1}; ... }`. Until it is started
// (Component::StartRoutine) or awaited by another routine it owns a suspended coroutine that never ran.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_handle); }
    std::coroutine_handle<promise_type> Release() {
        auto h = m_handle;
        m_handle = {};
        return h;
    }

    // Awaiting a routine runs it as a child: it starts at once and the caller continues when it finishes.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

private:
    std::coroutine_handle<promise_type> m_handle;
};

namespace detail {

struct RoutinePromise {
    RoutineState* state = nullptr;
    std::coroutine_handle<RoutinePromise> parent;

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(RealSeconds s);
    std::suspend_always await_transform(While w);
    Routine&& await_transform(Routine&& child) { return std::move(child); }
    Routine& await_transform(Routine& child) { return child; }

private:
    std::suspend_always Wait(WaitKind kind, double until = 0.0);
};

}  // namespace detail

// A handle to a started routine: reads as not running once it finished or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : m_state(std::move(s)) {}
    bool IsRunning() const {
        auto s = m_state.lock();
        return s && !s->finished && !s->stopRequested;
    }
    explicit operator bool() const { return IsRunning(); }
    // Stops the routine: its remaining code never runs.
    void Stop();
    void Clear() { m_state.reset(); }

private:
    friend class RoutineScheduler;
    std::weak_ptr<detail::RoutineState> m_state;
};

// A handle that keeps at most one routine of its owner running: Restart stops the routine it holds (if any) and
// starts the new one in its place, in one call.
class RoutineSlot : public RoutineHandle {
public:
    RoutineSlot() = default;
    RoutineSlot& operator=(RoutineHandle handle) {
        RoutineHandle::operator=(std::move(handle));
        return *this;
    }
    // Starts through Component::StartRoutine: on an inactive owner nothing starts (and the slot is empty).
    void Restart(Component& owner, Routine routine);
};

// Owns every started routine of one runtime and resumes them at their points of the frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine);
    // Resume routines whose wait is over (every kind but end-of-frame).
    void ResumeDue();
    void ResumeEndOfFrame();
    void StopAllOf(const Component& owner);
    void StopAll();
    size_t RunningCount() const;

private:
    void Resume(detail::RoutineState& s);
    void Finish(detail::RoutineState& s);
    void Compact();
    std::vector<std::shared_ptr<detail::RoutineState>> m_routines;
    int m_passDepth = 0;
};

}  // namespace quill
