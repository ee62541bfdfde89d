// The size and density of the screen the game sees: the window's drawable size, or --screen and --dpi headless.
// Pixels, origin bottom-left; the runner sets it before the first frame (default 1080x1920 at 440 dpi).
#pragma once

namespace quill {

class Screen {
public:
    static int Width();
    static int Height();
    // Dots per inch as the device reports them.
    static float Dpi();
    // Non-positive or non-finite values are refused (logged) and the old ones kept.
    static bool Set(int width, int height, float dpi);
};

}  // namespace quill
