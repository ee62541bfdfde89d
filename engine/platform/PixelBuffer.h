// A picture in memory: 8-bit RGBA pixels whose rows run bottom to top (as the screen reads back), with PNG
// encoding and decoding (PNG rows run top to bottom: the codec flips once).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace quill {

// Pixels as a renderer reads them back, before they become a PixelBuffer.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows bottom to top, 4 bytes a pixel
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    // Cleared to transparent black. Sizes below 0 read as 0.
    PixelBuffer(int width, int height);
    static PixelBuffer FromReadBack(const PixelImage& image);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    // Resizes and clears.
    void Resize(int width, int height);
    // (x, y) from the bottom-left; outside the buffer: ignored / black.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // Copies a bottom-up RGBA block into the buffer at (x, y); parts outside are cut off.
    void WritePixels(int x, int y, int width, int height, const std::vector<uint8_t>& rgba);
    const std::vector<uint8_t>& Rgba() const { return m_rgba; }

    // The PNG file (8-bit RGBA); empty on failure with `error` set.
    std::vector<uint8_t> EncodePng(std::string* error = nullptr) const;
    // A PNG file into a buffer; nullopt with `error` set when it is not a readable PNG or larger than the limit.
    static std::optional<PixelBuffer> DecodePng(const std::vector<uint8_t>& png, std::string* error = nullptr,
                                                int maxSide = 8192);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_rgba;
};

}  // namespace quill
