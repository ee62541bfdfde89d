#include "engine/input/InputState.h"

#include <algorithm>
#include <functional>
#include <queue>

#include "engine/core/RunWide.h"
#include "engine/core/Trace.h"

namespace quill {
namespace {

// The input of one runtime: its own state, or one the caller set for it.
struct InputSlot {
    explicit InputSlot(const RuntimeSetup&) {}
    InputState own;
    InputState* set = nullptr;
};
const bool kInstalled = RunWide<InputSlot>::Register("input_state");

bool IsPointerEvent(InputEvent::Kind k) {
    return k == InputEvent::Kind::PointerDown || k == InputEvent::Kind::PointerMove ||
           k == InputEvent::Kind::PointerUp;
}

bool IsKeyEvent(InputEvent::Kind k) { return k == InputEvent::Kind::KeyDown || k == InputEvent::Kind::KeyUp; }

}  // namespace

InputState& InputState::Current() {
    InputSlot& slot = RunWide<InputSlot>::Get();
    return slot.set ? *slot.set : slot.own;
}

void InputState::SetCurrent(InputState* state) { RunWide<InputSlot>::Get().set = state; }

void InputState::Queue(InputEvent event) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(event));
}

void InputState::Reset() {
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.clear();
    }
    m_waiting.clear();
    m_tracks.clear();
    m_touches.clear();
    m_primaryId.reset();
    m_primaryHeld = m_primaryDown = m_primaryUp = m_primaryChanged = false;
    m_primaryPosition = Vec2(0.0f, 0.0f);
    m_keys.clear();
    m_scroll = 0.0f;
    m_multiTouch = false;
}

void InputState::Sample() {
    std::vector<InputEvent> pending;
    {
        std::lock_guard lock(m_queueMutex);
        pending.swap(m_queue);
    }

    // Last frame's edges end here.
    std::erase_if(m_tracks, [](const TouchTrack& t) { return t.touch.phase == Touch::Phase::Ended; });
    for (TouchTrack& t : m_tracks) {
        t.changed = false;
        t.previousPosition = t.touch.position;
        t.touch.phase = Touch::Phase::Stationary;
    }
    m_primaryDown = m_primaryUp = m_primaryChanged = false;
    std::erase_if(m_keys, [](const KeyState& k) { return !k.held; });
    for (KeyState& k : m_keys) k.down = k.up = false;
    m_scroll = 0.0f;

    // Events in order; a channel that has to wait keeps all its later events waiting too, in order. Events that
    // waited are older than any new one, so they go first, merged across channels by arrival; a channel that
    // waits again stops for this sample, and the rest of its backlog is not looked at.
    using Head = std::pair<uint64_t, std::pair<int, uint64_t>>;  // arrival number of a channel's head, channel
    std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
    for (const auto& [channel, events] : m_waiting) heads.push({events.front().order, channel});
    while (!heads.empty()) {
        const auto channel = heads.top().second;
        heads.pop();
        std::deque<Waiting>& events = m_waiting[channel];
        if (!Apply(events.front().event)) continue;  // still waiting: the channel is done for this sample
        events.pop_front();
        if (!events.empty()) heads.push({events.front().order, channel});
    }
    std::erase_if(m_waiting, [](const auto& entry) { return entry.second.empty(); });
    for (InputEvent& e : pending) {
        // Channels: pointers by id, keys by code; anything else on a channel of its own kind.
        const bool pointer = IsPointerEvent(e.kind);
        const bool key = IsKeyEvent(e.kind);
        const std::pair<int, uint64_t> channel =
            pointer ? std::pair<int, uint64_t>{0, static_cast<uint64_t>(static_cast<int64_t>(e.pointerId))}
            : key   ? std::pair<int, uint64_t>{1, KeyCode::Of(e.key).Id()}
                    : std::pair<int, uint64_t>{2, 0};
        const auto waiting = m_waiting.find(channel);
        if (waiting == m_waiting.end() && Apply(e)) continue;
        m_waiting[channel].push_back({m_nextOrder++, std::move(e)});
    }

    m_touches.clear();
    for (TouchTrack& t : m_tracks) {
        if (t.touch.phase == Touch::Phase::Began) {
            t.touch.deltaPosition = Vec2(0.0f, 0.0f);
        } else {
            t.touch.deltaPosition = t.touch.position - t.previousPosition;
            if (t.touch.phase == Touch::Phase::Stationary && t.touch.deltaPosition != Vec2(0.0f, 0.0f))
                t.touch.phase = Touch::Phase::Moved;
        }
        m_touches.push_back(t.touch);
    }
}

bool InputState::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: {
            if (TouchTrack* t = FindTrack(e.pointerId)) {
                // Held already: a repeated down. Released this frame: pressing again waits a frame.
                return t->touch.phase != Touch::Phase::Ended;
            }
            bool anyHeld = AnyPointerHeld();
            if (anyHeld && !m_multiTouch) return true;  // a second finger with multi-touch off
            bool becomesPrimary = !m_primaryHeld;
            if (becomesPrimary && m_primaryChanged) return false;  // the primary was released this frame
            TouchTrack track;
            track.touch = {e.pointerId, e.position, Vec2(0.0f, 0.0f), Touch::Phase::Began};
            track.previousPosition = e.position;
            track.changed = true;
            m_tracks.push_back(track);
            if (becomesPrimary) {
                m_primaryId = e.pointerId;
                m_primaryHeld = m_primaryDown = m_primaryChanged = true;
                m_primaryPosition = e.position;
            }
            TracePointer("down", track.touch);
            return true;
        }
        case InputEvent::Kind::PointerMove: {
            TouchTrack* t = FindTrack(e.pointerId);
            if (t && t->touch.phase != Touch::Phase::Ended) {
                t->touch.position = e.position;
                if (m_primaryHeld && m_primaryId == e.pointerId) m_primaryPosition = e.position;
            } else if (!m_primaryHeld && !AnyPointerHeld()) {
                m_primaryPosition = e.position;  // hovering
            }
            return true;
        }
        case InputEvent::Kind::PointerUp: {
            TouchTrack* t = FindTrack(e.pointerId);
            if (!t || t->touch.phase == Touch::Phase::Ended) return true;  // not held: nothing to release
            if (t->changed) return false;  // pressed this frame: the release is seen next frame
            t->touch.phase = Touch::Phase::Ended;
            t->touch.position = e.position;
            t->changed = true;
            if (m_primaryHeld && m_primaryId == e.pointerId) {
                m_primaryHeld = false;
                m_primaryUp = m_primaryChanged = true;
                m_primaryPosition = e.position;
                m_primaryId.reset();
            }
            TracePointer("up", t->touch);
            return true;
        }
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            bool down = e.kind == InputEvent::Kind::KeyDown;
            const KeyCode code = KeyCode::Of(e.key);
            if (code.IsNone()) return true;
            KeyState* k = FindKey(code);
            if (down) {
                if (k) {
                    if (k->held) return true;  // key repeat
                    if (k->up) return false;   // released this frame: pressed again next frame
                } else {
                    k = &m_keys.emplace_back(KeyState{code});
                }
                k->held = k->down = true;
            } else {
                if (!k || !k->held) return true;
                if (k->down) return false;  // pressed this frame: the release is seen next frame
                k->held = false;
                k->up = true;
            }
            if (m_traced && Trace::Enabled())
                Trace::Emit("input", {{"key", e.key}, {"action", down ? "down" : "up"}});
            return true;
        }
        case InputEvent::Kind::Scroll:
            m_scroll += e.scroll;
            return true;
    }
    return true;
}

void InputState::TracePointer(const char* action, const Touch& t) const {
    if (!m_traced || !Trace::Enabled()) return;
    nlohmann::ordered_json fields{{"pointer", action}, {"x", t.position.x}, {"y", t.position.y}};
    if (t.id != 0) fields["id"] = t.id;
    Trace::Emit("input", fields);
}

InputState::TouchTrack* InputState::FindTrack(int id) {
    for (TouchTrack& t : m_tracks)
        if (t.touch.id == id) return &t;
    return nullptr;
}

bool InputState::AnyPointerHeld() const {
    return std::any_of(m_tracks.begin(), m_tracks.end(),
                       [](const TouchTrack& t) { return t.touch.phase != Touch::Phase::Ended; });
}

const InputState::KeyState* InputState::FindKey(KeyCode key) const {
    if (key.IsNone()) return nullptr;
    for (const KeyState& k : m_keys)
        if (k.key == key) return &k;
    return nullptr;
}

InputState::KeyState* InputState::FindKey(KeyCode key) {
    return const_cast<KeyState*>(static_cast<const InputState&>(*this).FindKey(key));
}

bool InputState::KeyHeld(KeyCode key) const {
    const KeyState* k = FindKey(key);
    return k && k->held;
}
bool InputState::KeyWentDown(KeyCode key) const {
    const KeyState* k = FindKey(key);
    return k && k->down;
}
bool InputState::KeyWentUp(KeyCode key) const {
    const KeyState* k = FindKey(key);
    return k && k->up;
}

}  // namespace quill
