// Flat drawing in screen pixels (origin bottom-left, y up) over the finished frame: what the window's own
// overlays (the stand-in ad layer's video) draw with. The OpenGL backend hands one to its overlay each frame.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace quill {

class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual Vec2 ScreenSize() const = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // UTF-8 text of `pixelSize` pixels a line, placed in `rect` by `alignment` (it may overflow the rectangle).
    virtual void DrawText(const std::string& utf8, float pixelSize, const Rect& rect, Text::Alignment alignment,
                          Color color) = 0;
};

}  // namespace quill
