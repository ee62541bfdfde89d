/*
 * Finds a font with Chinese characters, opens it through SDL_ttf at the sizes asked for, and
 * measures text or draws it into an RGBA bitmap. Open picks a path and hands it to OpenFile, which
 * proves that the font loads before storing the path. A non-empty m_path therefore means that the
 * library is open and holds one SDL_ttf initialisation, which the destructor gives back. Measure
 * and Render share the cached faces and the line splitting, so they count lines alike.
 */
#include "engine/render/gl/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace quill {

namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 512;
constexpr size_t kMaxFaces = 16;
// A character every Chinese UI text font has: a font without it can't show the game's texts.
constexpr FcChar32 kProbeChar = 0x4E2D;

bool Readable(const std::string& path) {
    // The error_code overload turns a file system error into false instead of an exception.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string FontconfigCjkFont() {
    if (!FcInit()) return {};
    std::string found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    if (!pattern) return {};
    // fontconfig expects both substitutions on a pattern before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        // Both pointers will refer to data owned by the match, so the path is copied into a string
        // before the match is destroyed.
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        // fontconfig always answers with some font: only one that really has the characters will do.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, kProbeChar))
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return Readable(found) ? found : std::string();
}

// SDL2_ttf counts initialisations: each open library holds one, undone when it goes.
bool StartTtf(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("the font renderer could not start: ") + TTF_GetError();
        return false;
    }
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    // getline yields no empty line after a final newline, so it is added: "a\n" becomes "a" and
    // "". Empty text still counts as one line.
    if (!text.empty() && text.back() == '\n') lines.emplace_back();
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

// Owns one open font at one size, and closes it when the cache drops the entry.
struct FontLibrary::Face {
    TTF_Font* font = nullptr;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

const std::vector<std::string>& FontLibrary::KnownFontPaths() {
    static const std::vector<std::string> paths = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
    };
    return paths;
}

std::string FontLibrary::FindCjkFont(std::string* error) {
    // An explicit choice is binding: if it can't be used, the search fails with a message rather
    // than quietly taking another font.
    if (const char* own = std::getenv("QUILL_FONT"); own && own[0]) {
        if (Readable(own)) return own;
        if (error) *error = std::string("QUILL_FONT names \"") + own + "\", which is not a readable file";
        return {};
    }
    std::string found = FontconfigCjkFont();
    if (!found.empty()) return found;
    for (const std::string& path : KnownFontPaths())
        if (Readable(path)) return path;
    if (error)
        *error = "no font with Chinese characters was found: install the Debian package fonts-wqy-microhei "
                 "(or fonts-noto-cjk), or point QUILL_FONT at a font file";
    return {};
}

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
    // The fonts have to be closed while SDL_ttf is still running, so the cache is emptied before
    // TTF_Quit.
    m_faces.clear();
    if (!m_path.empty()) TTF_Quit();
}

bool FontLibrary::Open(std::string& error) {
    std::string path = FindCjkFont(&error);
    if (path.empty()) return false;
    return OpenFile(path, error);
}

bool FontLibrary::OpenFile(const std::string& path, std::string& error) {
    if (!m_path.empty()) {
        error = "a font is already open";
        return false;
    }
    if (!Readable(path)) {
        error = "the font file \"" + path + "\" is not readable";
        return false;
    }
    if (!StartTtf(error)) return false;
    // A trial open, so a broken file is reported here and not at the first text. On failure the
    // message is built before TTF_Quit, which balances the initialisation just made.
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) {
        error = "the font file \"" + path + "\" could not be opened: " + TTF_GetError();
        TTF_Quit();
        return false;
    }
    TTF_CloseFont(probe);
    m_path = path;
    return true;
}

// Returns the cached face of a size, opening it on first use. The pointer is good only until a
// later call evicts that face, so callers use it at once and don't keep it.
FontLibrary::Face* FontLibrary::FaceOfSize(int pixelSize) {
    if (m_path.empty()) return nullptr;
    // Clamping before the lookup lets all oversized requests share one entry: 600 and 2000 both
    // become 512.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto it = m_faces.find(pixelSize);
    if (it != m_faces.end()) return it->second.get();
    if (m_faces.size() >= kMaxFaces) m_faces.erase(m_faces.begin());
    auto face = std::make_unique<Face>();
    face->font = TTF_OpenFont(m_path.c_str(), pixelSize);
    // A failed open is not cached, so the next request for this size tries again.
    if (!face->font) return nullptr;
    Face* raw = face.get();
    m_faces.emplace(pixelSize, std::move(face));
    return raw;
}

bool FontLibrary::Measure(const std::string& utf8, int pixelSize, int& width, int& height) {
    width = height = 0;
    Face* face = FaceOfSize(pixelSize);
    if (!face) return false;
    std::vector<std::string> lines = SplitLines(utf8);
    for (const std::string& line : lines) {
        int w = 0, h = 0;
        // An empty or unmeasurable line adds no width but still counts in the height below.
        if (!line.empty() && TTF_SizeUTF8(face->font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
    }
    height = TTF_FontLineSkip(face->font) * static_cast<int>(lines.size());
    return true;
}

TextBitmap FontLibrary::Render(const std::string& utf8, int pixelSize, int align) {
    TextBitmap out;
    Face* face = FaceOfSize(pixelSize);
    if (!face || utf8.empty()) return out;
    const std::vector<std::string> lines = SplitLines(utf8);
    const int skip = std::max(1, TTF_FontLineSkip(face->font));
    std::vector<SDL_Surface*> surfaces;
    int width = 0;
    for (const std::string& line : lines) {
        SDL_Surface* s = nullptr;
        if (!line.empty()) {
            SDL_Surface* raw = TTF_RenderUTF8_Blended(face->font, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (raw) {
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A in memory
                SDL_FreeSurface(raw);
            }
        }
        if (s) width = std::max(width, s->w);
        // Null entries are kept for empty or failed lines, so that an index in this list remains
        // the line number.
        surfaces.push_back(s);
    }
    out.width = width;
    out.height = skip * static_cast<int>(lines.size());
    out.lineHeight = skip;
    // No line produced any pixels, so the result is an empty bitmap rather than one with height
    // but no width. SDL_FreeSurface accepts the null entries.
    if (width == 0) {
        for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
        return TextBitmap{};
    }
    // Zero bytes make everything outside the glyph surfaces fully transparent.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        SDL_Surface* s = surfaces[i];
        if (!s) continue;
        // 0 is left, 1 centre, anything else right: a 60 pixel line in a 100 pixel bitmap starts
        // at 0, 20 or 40.
        const int x0 = align == 0 ? 0 : align == 1 ? (width - s->w) / 2 : width - s->w;
        const int y0 = static_cast<int>(i) * skip;
        SDL_LockSurface(s);
        // A surface can be taller than the line skip, so the last line is cut off at the bitmap's
        // bottom edge.
        for (int y = 0; y < s->h && y0 + y < out.height; ++y) {
            // Rows are stepped by pitch, which may include padding, while the bitmap's rows are
            // tightly packed; hence one copy per row.
            const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            uint8_t* dst = out.rgba.data() + (static_cast<size_t>(y0 + y) * out.width + x0) * 4;
            std::memcpy(dst, src, static_cast<size_t>(s->w) * 4);
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace quill
