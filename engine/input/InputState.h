// The input state of one frame: events queued by a source at any time, sampled once per frame into pointer,
// touch, key and wheel state whose "went down / went up this frame" flags hold still until the next sample.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

namespace quill {

// One pressed pointer (finger, or the mouse) as seen in the current frame.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int id = 0;
    Vec2 position{0.0f, 0.0f};
    Vec2 deltaPosition{0.0f, 0.0f};  // movement since the previous frame (zero in the frame it began)
    Phase phase = Phase::Began;
};

// Sampling rules:
// - Events are applied in queue order. Each channel (one pointer id, one key) makes at most one transition
//   (down or up) per sample. An event that would make a second one -- an up after a down, or a down after an
//   up, in the same frame -- stays queued together with every later event of that channel, and is applied in
//   the next sample. So a press and release that arrive within one frame are seen as a press in that frame
//   (held and went-down) and a release in the next one (went-up): every press is held for at least one frame,
//   and a flag never reads both "went down" and "went up" in the same frame.
// - The primary pointer is the first pointer pressed while none was held; it stays primary until released.
//   With multi-touch off (the default), a press while another pointer is held is ignored, together with its
//   moves and release. With multi-touch on, every pressed pointer is a touch.
// - Moves of a pointer that is not held only move the primary position (a hovering mouse).
// - A down of a key or pointer that is already held (key repeat), and an up of one that is not, are ignored.
// Safe to queue from any thread; sampling and reading belong to the frame's thread.
class InputState {
public:
    void Queue(InputEvent event);
    // Applies the queued events as above. Called once per frame by the runtime's input stage.
    void Sample();
    // Forgets everything: state, flags and queued events (multi-touch goes back to off).
    void Reset();

    // The primary pointer (first touch, or the left mouse button).
    bool PointerHeld() const { return m_primaryHeld; }
    bool PointerWentDown() const { return m_primaryDown; }
    bool PointerWentUp() const { return m_primaryUp; }
    Vec2 PointerPosition() const { return m_primaryPosition; }

    // Pressed pointers of this frame (those released this frame included, phase Ended), in press order.
    const std::vector<Touch>& Touches() const { return m_touches; }

    // Keys by id (resolve a name once with KeyCode::Of), or by name, case-insensitive (resolved on each call).
    bool KeyHeld(KeyCode key) const;
    bool KeyWentDown(KeyCode key) const;
    bool KeyWentUp(KeyCode key) const;
    bool KeyHeld(std::string_view name) const { return KeyHeld(KeyCode::Find(name)); }
    bool KeyWentDown(std::string_view name) const { return KeyWentDown(KeyCode::Find(name)); }
    bool KeyWentUp(std::string_view name) const { return KeyWentUp(KeyCode::Find(name)); }

    // Wheel movement this frame, positive away from the user.
    float ScrollWheel() const { return m_scroll; }

    void SetMultiTouchEnabled(bool enabled) { m_multiTouch = enabled; }
    bool MultiTouchEnabled() const { return m_multiTouch; }

    // Whether sampled transitions are written to the trace as {"event":"input",...} (on by default).
    void SetTraced(bool traced) { m_traced = traced; }

    // The state that `Input` reads and the runtime's input stage samples: the current runtime's own (each
    // Runtime has one), or the one set for it. Without a runtime, one kept for that case.
    static InputState& Current();
    // Gives the current runtime (or, without one, the no-runtime case) a state of the caller's, which must
    // outlive it or be unset; nullptr goes back to the runtime's own.
    static void SetCurrent(InputState* state);

private:
    struct KeyState {
        KeyCode key;
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct TouchTrack {
        Touch touch;
        Vec2 previousPosition{0.0f, 0.0f};  // at the end of the previous sample
        bool changed = false;               // made its transition in this sample
    };

    // Applies one event; false when it must wait for the next sample.
    bool Apply(const InputEvent& e);
    TouchTrack* FindTrack(int id);
    bool AnyPointerHeld() const;
    void TracePointer(const char* action, const Touch& t) const;
    const KeyState* FindKey(KeyCode key) const;
    KeyState* FindKey(KeyCode key);

    std::mutex m_queueMutex;
    std::vector<InputEvent> m_queue;
    // Events that had to wait, by channel (a pointer id or a key), each in arrival order with its arrival number,
    // so that a sample touches only the channels' heads and not the whole backlog.
    struct Waiting {
        uint64_t order;
        InputEvent event;
    };
    std::map<std::pair<int, uint64_t>, std::deque<Waiting>> m_waiting;
    uint64_t m_nextOrder = 0;

    std::vector<TouchTrack> m_tracks;
    std::vector<Touch> m_touches;
    std::optional<int> m_primaryId;
    bool m_primaryHeld = false;
    bool m_primaryDown = false;
    bool m_primaryUp = false;
    bool m_primaryChanged = false;
    Vec2 m_primaryPosition{0.0f, 0.0f};
    std::vector<KeyState> m_keys;  // the keys held or changed this frame (a handful)
    float m_scroll = 0.0f;
    bool m_multiTouch = false;
    bool m_traced = true;
};

}  // namespace quill
