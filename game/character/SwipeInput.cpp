/*
 * Watches the pointer's press and release and runs a per-frame check only in between. OnUpdate
 * stores the press point before it starts CheckSwipe, which measures each later position against
 * it and raises the event with the direction Classify picks.
 */
#include "game/character/SwipeInput.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SwipeInput>("SwipeInput", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &SwipeInput::m_dontDestroyOnLoad);
});
}  // namespace

bool SwipeInput::Classify(quill::Vec2 d, Direction& out) {
    if (!(glm::length(d) > kMinDistance)) return false;
    // A drag of (12, -5) is 13 long and goes Right; an exact diagonal falls to the vertical
    // branch, so (20, 20) is Up.
    if (std::abs(d.x) > std::abs(d.y)) out = d.x > 0.0f ? Direction::Right : Direction::Left;
    else out = d.y > 0.0f ? Direction::Up : Direction::Down;
    return true;
}

void SwipeInput::OnUpdate() {
    const bool pressed = quill::Input::PointerHeld();
    if (pressed && !wasDown) {
        m_lastPos = quill::Input::PointerPosition();
        m_swipeRoutine.Restart(*this, CheckSwipe());
    } else if (!pressed && wasDown) {
        StopRoutine(m_swipeRoutine);
    }
    wasDown = pressed;
}

quill::Routine SwipeInput::CheckSwipe() {
    for (;;) {
        Direction direction;
        if (OnSwipe.HasSubscribers() && Classify(quill::Input::PointerPosition() - m_lastPos, direction))
            OnSwipe.Raise(direction);
        co_await quill::NextFrame{};
    }
}

}  // namespace game
