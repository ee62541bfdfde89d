#include "engine/input/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace quill {
namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 440.0f;
};
ScreenState& State() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
// A device that reports no density (0) is taken to have the common desktop density.
float Screen::Dpi() { return State().dpi > 0.0f ? State().dpi : kFallbackDpi; }

bool Screen::Set(int width, int height, float dpi) {
    if (width <= 0 || height <= 0 || !(dpi >= 0.0f) || !std::isfinite(dpi)) {
        Log::Error("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                   std::to_string(dpi) + " dpi is not a usable screen; kept " + std::to_string(Width()) + "x" +
                   std::to_string(Height()));
        return false;
    }
    State() = {width, height, dpi};
    return true;
}

}  // namespace quill
