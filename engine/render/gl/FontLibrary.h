// The UI's font: a system font that has the Chinese characters the game's texts use (found once through
// fontconfig, else from the paths of the Debian CJK font packages), rasterised with SDL2_ttf into RGBA pictures.
// Expects SDL2_ttf to be usable (it is initialised here on first use).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quill {

// White text on transparent pixels, rows top to bottom; tinted when drawn.
struct TextBitmap {
    int width = 0;
    int height = 0;
    int lineHeight = 0;
    std::vector<uint8_t> rgba;
};

class FontLibrary {
public:
    // Where the font comes from: QUILL_FONT when set to a readable file, else fontconfig's best font for
    // Chinese, else the first existing file of KnownFontPaths(). Empty with `error` naming what to install.
    static std::string FindCjkFont(std::string* error = nullptr);
    static const std::vector<std::string>& KnownFontPaths();

    // Opens nothing yet; Open() loads the font file.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Finds and opens the font; false with `error` when there is none or it cannot be read.
    bool Open(std::string& error);
    // Opens a given font file.
    bool OpenFile(const std::string& path, std::string& error);
    const std::string& Path() const { return m_path; }
    bool IsOpen() const { return !m_path.empty(); }

    // Rasterises UTF-8 text at `pixelSize` (line height in pixels); lines are split at '\n' and each is aligned
    // by `align` (0 left, 1 centre, 2 right). Empty bitmap for empty text or when no font is open.
    TextBitmap Render(const std::string& utf8, int pixelSize, int align);
    // The width and height the text would take, without drawing it.
    bool Measure(const std::string& utf8, int pixelSize, int& width, int& height);

private:
    struct Face;
    Face* FaceOfSize(int pixelSize);
    std::string m_path;
    std::map<int, std::unique_ptr<Face>> m_faces;
};

}  // namespace quill
