// Screen size and density: an unknown density reads as 96 dpi; unusable values keep the old ones.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"

namespace quill {
namespace {

TEST(ScreenTest, UnknownDensityFallsBackTo96AndBadValuesAreRefused) {
    Log::SetEcho(false);
    ASSERT_TRUE(Screen::Set(800, 600, 0.0f));
    EXPECT_EQ(Screen::Dpi(), 96.0f);
    ASSERT_TRUE(Screen::Set(1080, 1920, 440.0f));
    EXPECT_EQ(Screen::Dpi(), 440.0f);
    EXPECT_FALSE(Screen::Set(0, 1920, 440.0f));
    EXPECT_FALSE(Screen::Set(1080, 1920, -1.0f));
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Dpi(), 440.0f);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace quill
