// What game code asks of the UI as a whole: is the pointer over a UI element, the drag threshold, the device's
// back key, hit tests, and the input script's taps. Talks to the current runtime's PointerRouter.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace quill {

class InputScript;

class UI {
public:
    // The primary pointer is over a UI element (a press that began over one counts until its release).
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(int pointerId);

    // Screen pixels a press must move before it becomes a drag (10 again after each scene load).
    static int DragThreshold();
    static void SetDragThreshold(int pixels);

    // The device's back key went down this frame ("Escape" on a desktop keyboard).
    static bool BackKeyWentDown();

    // The topmost UI hit target under a screen point (nullptr over nothing).
    static GameObject* Raycast(Vec2 screenPoint);

    // Sends the script's "tap" lines to the UI: each becomes a press and release at the centre of the object.
    static void HandleTaps(InputScript& script);
};

}  // namespace quill
