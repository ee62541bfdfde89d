// Screen capture: a rectangle of the last frame the runtime's renderer drew, read back into a picture.
// Expects a runtime whose render system has drawn at least once (headless: the picture is the clear colour).
#pragma once

#include "engine/platform/PixelBuffer.h"

namespace quill {

class Runtime;

// A rectangle of the last drawn frame of `runtime`'s renderer (headless: filled with the clear colour), clamped
// to the screen. Empty when there is no renderer or nothing of the rectangle is on screen.
PixelBuffer CaptureScreen(Runtime& runtime, int x, int y, int width, int height);

}  // namespace quill
