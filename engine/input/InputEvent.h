// One raw input event as a source delivers it (the scripted source headless, the window's event pump later).
// Positions are screen pixels with the origin bottom-left and y up; the source flips a window's y itself.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace quill {

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Scroll };

    Kind kind = Kind::PointerMove;
    // 0 is the mouse (or the script's pointer); touch fingers use their own ids.
    int pointerId = 0;
    Vec2 position{0.0f, 0.0f};
    // Key name for key events, such as "Y", "Space", "Escape" (compared without regard to case).
    std::string key;
    // Wheel movement for Scroll events, positive away from the user.
    float scroll = 0.0f;

    static InputEvent PointerDown(float x, float y, int id = 0) { return {Kind::PointerDown, id, {x, y}, {}, 0.0f}; }
    static InputEvent PointerMove(float x, float y, int id = 0) { return {Kind::PointerMove, id, {x, y}, {}, 0.0f}; }
    static InputEvent PointerUp(float x, float y, int id = 0) { return {Kind::PointerUp, id, {x, y}, {}, 0.0f}; }
    static InputEvent KeyDown(std::string name) { return {Kind::KeyDown, 0, {}, std::move(name), 0.0f}; }
    static InputEvent KeyUp(std::string name) { return {Kind::KeyUp, 0, {}, std::move(name), 0.0f}; }
    static InputEvent Scroll(float amount) { return {Kind::Scroll, 0, {}, {}, amount}; }
};

}  // namespace quill
