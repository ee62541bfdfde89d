/*
 * Clips the requested rectangle to the screen and reads those pixels back from the render system's
 * backend.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>

#include "engine/input/Screen.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"

namespace quill {

PixelBuffer CaptureScreen(Runtime& runtime, int x, int y, int width, int height) {
    RenderSystem* render = RenderSystem::Of(runtime);
    if (!render) return {};
    int x0 = std::max(0, x);
    int y0 = std::max(0, y);
    // Clipping moves the edges, not the size: x = -10 with width 50 gives columns 0 to 40.
    int x1 = std::min(Screen::Width(), x + width);
    int y1 = std::min(Screen::Height(), y + height);
    if (x1 <= x0 || y1 <= y0) return {};
    return PixelBuffer::FromReadBack(render->Backend().ReadPixels(x0, y0, x1 - x0, y1 - y0));
}

}  // namespace quill
