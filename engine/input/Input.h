// What components read of the player's input: the primary pointer, touches, keys and the wheel, as sampled once
// at the start of this frame (so every component of a frame sees the same edges). Reads InputState::Current(),
// the current runtime's.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace quill {

class Input {
public:
    // The primary pointer: the first touch, or the left mouse button. Position in screen pixels, origin
    // bottom-left, y up; it keeps the last known position while nothing is pressed.
    static bool PointerHeld() { return InputState::Current().PointerHeld(); }
    static bool PointerWentDown() { return InputState::Current().PointerWentDown(); }
    static bool PointerWentUp() { return InputState::Current().PointerWentUp(); }
    static Vec2 PointerPosition() { return InputState::Current().PointerPosition(); }

    // Pressed pointers of this frame, in press order (one at most while multi-touch is off).
    static int TouchCount() { return static_cast<int>(InputState::Current().Touches().size()); }
    // The touch at `index`; an index out of range gives an empty touch (id -1) and a logged error.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches() { return InputState::Current().Touches(); }

    // Keys by name: letters "A".."Z", digits "0".."9", "Space", "Escape" (the device's back key), "Return",
    // "Tab", "Backspace", "Left", "Right", "Up", "Down", ... Case does not matter. Code that polls a key every
    // frame keeps its id, resolved once: `static const KeyCode kSpace = KeyCode::Of("Space");`; a name (from
    // content or a script) is resolved on each call.
    static bool KeyHeld(KeyCode key) { return InputState::Current().KeyHeld(key); }
    static bool KeyWentDown(KeyCode key) { return InputState::Current().KeyWentDown(key); }
    static bool KeyWentUp(KeyCode key) { return InputState::Current().KeyWentUp(key); }
    static bool KeyHeld(std::string_view name) { return InputState::Current().KeyHeld(name); }
    static bool KeyWentDown(std::string_view name) { return InputState::Current().KeyWentDown(name); }
    static bool KeyWentUp(std::string_view name) { return InputState::Current().KeyWentUp(name); }

    // The mouse wheel's movement this frame, positive away from the user.
    static float ScrollWheel() { return InputState::Current().ScrollWheel(); }

    // Off by default: only the first finger counts.
    static void SetMultiTouchEnabled(bool enabled) { InputState::Current().SetMultiTouchEnabled(enabled); }
    static bool MultiTouchEnabled() { return InputState::Current().MultiTouchEnabled(); }
};

}  // namespace quill
