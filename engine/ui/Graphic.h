// Base of what a UI object draws (images and texts): a colour, drawing on/off through the enabled flag, and
// whether the pointer hits it. Expects a RectTransform (or fills its parent) under a Canvas.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace quill {

class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Whether pointer hit tests see it: a hit target blocks what lies beneath it even without handlers.
    bool raycastTarget = true;

    // Drawn and hit-testable: enabled, active in the hierarchy and on a canvas.
    bool IsShown() const;
    // Hit by the pointer when shown, a raycast target and its rectangle contains the point.
    bool IsHitBy(Vec2 screenPoint) const;
    // Its rectangle on the screen (empty when not on a canvas).
    Rect WorldRect() const;

protected:
    Graphic() = default;
};

}  // namespace quill
