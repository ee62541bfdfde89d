/*
 * Stores pixels bottom row first and converts them to and from PNG through libpng, with memory
 * buffers in place of files. Drawing calls clip to the picture, and a picture with no area has
 * both sides 0 and no bytes. The codec turns rows over by handing libpng row pointers in reverse
 * order, so no pixels are moved for the flip. libpng reports failure by a long jump, so both codec
 * methods create their buffers before setjmp and free the libpng structures on either way out.
 */
#include "engine/platform/PixelBuffer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quill {

namespace {

// Clamps first, so values outside 0 to 1 saturate instead of wrapping; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct PngWriteState {
    std::vector<uint8_t>* out;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngWriteState*>(png_get_io_ptr(png));
    s->out->insert(s->out->end(), data, data + length);
}
// Output goes straight into a vector, so there is nothing to flush.
void PngFlush(png_structp) {}

struct PngReadState {
    const std::vector<uint8_t>* in;
    size_t pos = 0;
};

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when all the requested bytes are
    // there.
    if (s->pos + length > s->in->size()) png_error(png, "the file ends early");
    std::memcpy(data, s->in->data() + s->pos, length);
    s->pos += length;
}

// libpng requires an error handler not to return. The text is saved in the caller's string first,
// then control jumps to the setjmp in the running codec method.
void PngErrorHandler(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "PNG error";
    png_longjmp(png, 1);
}
void PngWarningHandler(png_structp, png_const_charp) {}

}  // namespace

PixelBuffer::PixelBuffer(int width, int height) { Resize(width, height); }

PixelBuffer PixelBuffer::FromReadBack(const PixelImage& image) {
    PixelBuffer b;
    // The byte count must match the size exactly, as later indexing relies on it; a mismatch gives
    // an empty buffer.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return b;
    b.m_width = image.width;
    b.m_height = image.height;
    b.m_rgba = image.rgba;
    return b;
}

void PixelBuffer::Resize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // One zero side makes both zero, so 5 by 0 is stored as 0 by 0.
    if (m_width == 0 || m_height == 0) m_width = m_height = 0;
    m_rgba.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
}

void PixelBuffer::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    // Four bytes a pixel, row by row: in a buffer 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
    // 36.
    size_t i = (static_cast<size_t>(y) * m_width + x) * 4;
    m_rgba[i] = Byte(c.r);
    m_rgba[i + 1] = Byte(c.g);
    m_rgba[i + 2] = Byte(c.b);
    m_rgba[i + 3] = Byte(c.a);
}

Color PixelBuffer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color{0, 0, 0, 1};
    size_t i = (static_cast<size_t>(y) * m_width + x) * 4;
    return Color{m_rgba[i] / 255.0f, m_rgba[i + 1] / 255.0f, m_rgba[i + 2] / 255.0f, m_rgba[i + 3] / 255.0f};
}

void PixelBuffer::WritePixels(int x, int y, int width, int height, const std::vector<uint8_t>& rgba) {
    // A source shorter than its stated size is ignored whole, so no row can read past its end.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
    for (int row = 0; row < height; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= m_height) continue;
        // Clips the columns of the source. With x = -2, width 5 and a buffer 10 wide, from is 2
        // and to is 5: three pixels land at column 0.
        int from = std::max(0, -x);
        int to = std::min(width, m_width - x);
        if (from >= to) continue;
        const uint8_t* src = rgba.data() + (static_cast<size_t>(row) * width + from) * 4;
        uint8_t* dst = m_rgba.data() + (static_cast<size_t>(ty) * m_width + x + from) * 4;
        std::memcpy(dst, src, static_cast<size_t>(to - from) * 4);
    }
}

std::vector<uint8_t> PixelBuffer::EncodePng(std::string* error) const {
    std::vector<uint8_t> out;
    std::string message;
    if (Empty()) {
        if (error) *error = "the picture is empty";
        return out;
    }
    // The address of message becomes the error pointer that PngErrorHandler fills, so the string
    // must outlive the png structure.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, PngErrorHandler, PngWarningHandler);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = "out of memory";
        return out;
    }
    PngWriteState state{&out};
    // PNG rows run top-down, ours bottom-up: the last row of the buffer is written first.
    std::vector<png_bytep> rows(static_cast<size_t>(m_height));
    for (int r = 0; r < m_height; ++r)
        rows[static_cast<size_t>(r)] = const_cast<png_bytep>(m_rgba.data() + static_cast<size_t>(m_height - 1 - r) * m_width * 4);
    // Returns 0 when first called; a libpng error in the calls below comes back here with 1. A
    // partly written file is dropped by returning an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = message.empty() ? "PNG encoding failed" : message;
        return {};
    }
    png_set_write_fn(png, &state, PngWrite, PngFlush);
    // Screenshots are written inside a frame: the fastest compression and one fixed row filter (no search among
    // the five per row) take a quarter of the default settings' time, for a larger file of the same picture.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<PixelBuffer> PixelBuffer::DecodePng(const std::vector<uint8_t>& data, std::string* error, int maxSide) {
    std::string message;
    // Checks the signature without consuming it: the read position still starts at 0, so libpng
    // reads those eight bytes again itself.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        if (error) *error = "not a PNG file";
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, PngErrorHandler, PngWarningHandler);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error) *error = "out of memory";
        return std::nullopt;
    }
    PngReadState state{&data, 0};
    PixelBuffer out;  // declared before setjmp: nothing with a destructor is created between it and a longjmp
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error) *error = message.empty() ? "PNG decoding failed" : message;
        return std::nullopt;
    }
    png_set_read_fn(png, &state, PngRead);
    // A picture wider or higher than maxSide fails inside png_read_info, before the pixel buffer
    // is allocated.
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // These conversions bring each PNG colour type and depth to 8-bit RGBA, the layout of m_rgba.
    // Palettes and grey expand to RGB, and a transparency chunk becomes real alpha.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added only where neither an alpha channel nor a transparency chunk supplies
    // one; otherwise a row would not have four bytes a pixel.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions requested above, so it has to follow them and precede the reading of
    // rows.
    png_read_update_info(png, info);
    out.Resize(static_cast<int>(w), static_cast<int>(h));
    rows.resize(h);
    // For a height of 3, the first PNG row goes to buffer row 2 and the last to row 0.
    for (png_uint_32 r = 0; r < h; ++r) rows[r] = out.m_rgba.data() + static_cast<size_t>(h - 1 - r) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

}  // namespace quill
