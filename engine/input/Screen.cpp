#include "engine/input/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunWide.h"

namespace quill {
namespace {
struct ScreenSize {
    int width = 1080;
    int height = 1920;
    float dpi = 440.0f;
};
// Takes the size when it is usable; otherwise logs why and keeps the old one.
bool Assign(ScreenSize& into, int width, int height, float dpi) {
    if (width <= 0 || height <= 0 || !(dpi >= 0.0f) || !std::isfinite(dpi)) {
        Log::Error("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                   std::to_string(dpi) + " dpi is not a usable screen; kept " + std::to_string(into.width) + "x" +
                   std::to_string(into.height));
        return false;
    }
    into = {width, height, dpi};
    return true;
}

// The screen of one runtime: the setup's, when usable.
struct ScreenState {
    explicit ScreenState(const RuntimeSetup& setup) { Assign(size, setup.screenWidth, setup.screenHeight, setup.dpi); }
    ScreenSize size;
};
const bool kInstalled = RunWide<ScreenState>::Register("screen");

ScreenSize& State() { return RunWide<ScreenState>::Get().size; }
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
// A device that reports no density (0) is taken to have the common desktop density.
float Screen::Dpi() { return State().dpi > 0.0f ? State().dpi : kFallbackDpi; }

bool Screen::Set(int width, int height, float dpi) { return Assign(State(), width, height, dpi); }

}  // namespace quill
