// The size and density of the screen the game sees: the window's drawable size, or --screen and --dpi headless.
// Pixels, origin bottom-left. Each Runtime has its own, from its setup (default 1080x1920 at 440 dpi).
#pragma once

namespace quill {

class Screen {
public:
    static int Width();
    static int Height();
    static constexpr float kFallbackDpi = 96.0f;
    // Dots per inch as the device reports them; 96 when it reports none.
    static float Dpi();
    // A density of 0 means "unknown". Non-positive sizes, negative or non-finite densities are refused (logged)
    // and the old values kept.
    static bool Set(int width, int height, float dpi);
};

}  // namespace quill
