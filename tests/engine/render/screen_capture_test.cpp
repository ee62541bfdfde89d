// Screen capture from the render system: a rectangle of the last frame, clamped to the screen.
#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

class CaptureTest : public test::HeadlessFixture {};

TEST_F(CaptureTest, HeadlessCaptureHasTheSizeAskedForClampedToTheScreen) {
    Screen::Set(1080, 1920, 400.0f);
    Step();
    PixelBuffer shot = CaptureScreen(*runtime, 0, 480, 1080, 1080);
    EXPECT_EQ(shot.Width(), 1080);
    EXPECT_EQ(shot.Height(), 1080);
    PixelBuffer past = CaptureScreen(*runtime, 0, 1500, 1080, 1080);
    EXPECT_EQ(past.Height(), 420);
    EXPECT_TRUE(CaptureScreen(*runtime, 2000, 0, 10, 10).Empty());
}

}  // namespace
}  // namespace quill
