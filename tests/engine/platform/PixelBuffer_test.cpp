#include <gtest/gtest.h>
#include <png.h>

#include "engine/platform/PixelBuffer.h"

namespace quill {
namespace {

TEST(PixelBuffer, PngHasTheTopRowFirstAndDecodesBackRightSideUp) {
    // A read-back whose rows run bottom-up: red in the lower half, blue in the upper half.
    PixelImage shot;
    shot.width = 3;
    shot.height = 4;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            bool top = y >= 2;
            shot.rgba.insert(shot.rgba.end(), {uint8_t(top ? 0 : 255), 0, uint8_t(top ? 255 : 0), 255});
        }
    PixelBuffer buffer = PixelBuffer::FromReadBack(shot);
    ASSERT_EQ(buffer.Width(), 3);

    std::string error;
    std::vector<uint8_t> png = buffer.EncodePng(&error);
    ASSERT_FALSE(png.empty()) << error;

    // libpng's own reader hands rows out in file order, top first: the upper half (blue) must come first.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr));
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 4u);
    auto pixel = [&](int x, int rowFromTop) { return &rows[(static_cast<size_t>(rowFromTop) * 3 + x) * 4]; };
    for (int r = 0; r < 4; ++r) {
        bool top = r < 2;
        EXPECT_EQ(pixel(2, r)[0], top ? 0 : 255) << "row " << r;
        EXPECT_EQ(pixel(2, r)[2], top ? 255 : 0) << "row " << r;
    }

    // Our decoder gives back the buffer as it was (rows bottom-up again).
    std::optional<PixelBuffer> back = PixelBuffer::DecodePng(png, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Rgba(), buffer.Rgba());
}

TEST(PixelBuffer, DecodeRefusesBrokenAndOversizedFiles) {
    std::string error;
    EXPECT_FALSE(PixelBuffer::DecodePng({1, 2, 3}, &error));
    EXPECT_EQ(error, "not a PNG file");
    std::vector<uint8_t> png = PixelBuffer(64, 8).EncodePng();
    std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    EXPECT_FALSE(PixelBuffer::DecodePng(cut, &error));
    EXPECT_FALSE(PixelBuffer::DecodePng(png, &error, /*maxSide=*/32));
    EXPECT_TRUE(PixelBuffer::DecodePng(png, &error, 64));
}

TEST(PixelBuffer, WritePixelsCutsOffWhatFallsOutside) {
    PixelBuffer b(2, 2);
    std::vector<uint8_t> white(3 * 3 * 4, 255);
    b.WritePixels(1, 1, 3, 3, white);
    EXPECT_EQ(b.GetPixel(1, 1).a, 1.0f);
    EXPECT_EQ(b.GetPixel(0, 0).a, 0.0f);
    b.Resize(-1, 5);
    EXPECT_TRUE(b.Empty());
}

}  // namespace
}  // namespace quill
