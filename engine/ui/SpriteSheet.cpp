/*
 * Builds sprite sheets from a content folder's "sprites" directory, where a sheet is either a JSON
 * file that lists rectangles of one image or a folder of loose images. Loading, existence tests
 * and the folder check all go through Read, which collects errors for its caller and caches each
 * sheet it can build. Load logs those errors, while CheckAll returns them. Static initialisers at
 * the end hook the existence test and the check into ContentLibrary.
 */
#include "engine/ui/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace quill {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A function-local static is built on first use, so the cache is ready even when static
// initialisation elsewhere reaches it. The sheets are shared, so a caller's pointer outlives
// ClearCache.
std::map<std::string, std::shared_ptr<const SpriteSheet>>& Cache() {
    static std::map<std::string, std::shared_ptr<const SpriteSheet>> cache;
    return cache;
}

// Normalising lets spellings such as "data/../content" and "content" share one entry. The line
// break keeps the folder and the name from running together.
std::string CacheKey(const fs::path& folder, std::string_view name) {
    return folder.lexically_normal().generic_string() + "\n" + std::string(name);
}

bool IsNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Succeeds only for an array of exactly n numbers. After a failure `out` may hold some of them, so
// callers use it only on success.
bool ReadVec(const json& j, size_t n, std::vector<float>& out) {
    if (!j.is_array() || j.size() != n) return false;
    out.clear();
    for (const json& v : j) {
        if (!IsNumber(v)) return false;
        out.push_back(v.get<float>());
    }
    return true;
}

// Width and height from a PNG file's header, when it is one.
std::optional<Vec2> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    // A file shorter than 24 bytes fails here. The size is complete within them: 8 bytes of
    // signature, the first chunk's length and type, then width at 16 and height at 20.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature, kSignature + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR")
        return std::nullopt;
    // PNG stores numbers with the highest byte first: 00 00 02 00 is 2 * 256 = 512.
    auto be = [&](int at) { return (uint32_t(h[at]) << 24) | (uint32_t(h[at + 1]) << 16) | (uint32_t(h[at + 2]) << 8) | h[at + 3]; };
    return Vec2(static_cast<float>(be(16)), static_cast<float>(be(20)));
}

}  // namespace


// Problems with the whole sheet return null; a problem with one entry or an optional key is
// reported and the rest still loads. A non-null result can therefore come with errors. Failures
// are not cached, so the next call looks at the disk again.
std::shared_ptr<const SpriteSheet> SpriteSheet::Read(const fs::path& contentFolder, std::string_view name,
                                                     std::vector<ContentError>& errors) {
    std::string file = "sprites/" + std::string(name) + ".json";
    auto fail = [&](std::string field, std::string message) {
        errors.push_back({file, {}, std::move(field), std::move(message)});
    };
    // Tested before any path is built from the name. The extra '/' test keeps a sheet to a single
    // name directly under "sprites".
    if (!AssetRef::IsSafeName(name) || name.find('/') != std::string_view::npos) {
        fail({}, "\"" + std::string(name) + "\" is not a sprite sheet name (one name, no '/', '.' or '..')");
        return nullptr;
    }
    if (auto it = Cache().find(CacheKey(contentFolder, name)); it != Cache().end()) return it->second;

    fs::path sprites = contentFolder / "sprites";
    // Drops the 8 characters of "sprites/": "sprites/Icons.json" becomes "Icons.json".
    fs::path jsonPath = sprites / file.substr(8);
    fs::path folderPath = sprites / std::string(name);
    std::error_code ec;
    auto sheet = std::shared_ptr<SpriteSheet>(new SpriteSheet());
    sheet->m_name = std::string(name);

    // The JSON file wins when a folder of the same name exists too.
    if (fs::is_regular_file(jsonPath, ec)) {
        std::ifstream in(jsonPath);
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        // Measured on the raw text, so overly deep nesting is refused before the parser builds a
        // tree from it.
        if (!JsonDepthWithin(body, kContentJsonDepth)) {
            fail({}, "nested deeper than " + std::to_string(kContentJsonDepth) + " levels");
            return nullptr;
        }
        // With exceptions turned off, a syntax error yields a discarded value, tested below.
        json doc = json::parse(body, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            fail({}, "not a JSON object");
            return nullptr;
        }
        // The default, which also stays in place when the "image" key is reported as wrong.
        sheet->m_imagePath = sprites / (std::string(name) + ".png");
        if (doc.contains("image")) {
            const json& img = doc["image"];
            if (!img.is_string() || !AssetRef::IsSafeName(img.get<std::string>()))
                fail("image", "expected the image's file name next to the sheet, such as \"" + std::string(name) + ".png\"");
            else
                sheet->m_imagePath = sprites / img.get<std::string>();
        }
        // Stays empty when the key is absent or wrong, and the bounds test on each rectangle is
        // then skipped.
        std::optional<Vec2> size;
        std::vector<float> v;
        if (doc.contains("size")) {
            if (ReadVec(doc["size"], 2, v) && v[0] > 0 && v[1] > 0)
                size = Vec2(v[0], v[1]);
            else
                fail("size", "expected [width, height] in pixels, both above 0, got " + JsonPrefix(doc["size"]));
        }
        if (!doc.contains("sprites") || !doc["sprites"].is_array()) {
            fail("sprites", "expected a list of sprites [{\"name\": .., \"rect\": [x, y, width, height]}, ...]");
            return nullptr;
        }
        const json& list = doc["sprites"];
        // A faulty entry is reported and left out with `continue`, so one pass reports problems
        // across the whole list.
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            std::string where = "sprites[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                fail(where, "expected an object {\"name\": .., \"rect\": [x, y, width, height]}, got " + JsonPrefix(e));
                continue;
            }
            if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty() ||
                e["name"].get<std::string>().find('/') != std::string::npos) {
                fail(where + ".name", "expected a sprite name (text without '/')");
                continue;
            }
            Sprite s;
            s.sheet = sheet->m_name;
            s.name = e["name"].get<std::string>();
            where += " (\"" + s.name + "\")";
            // Looks only at sprites accepted so far, so the first of two equal names is kept.
            if (sheet->Has(s.name)) {
                fail(where + ".name", "the sprite name \"" + s.name + "\" is used twice in the sheet");
                continue;
            }
            if (!e.contains("rect") || !ReadVec(e["rect"], 4, v) || v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0) {
                fail(where + ".rect", "expected [x, y, width, height] in pixels (x, y from 0; width and height above 0), got " +
                                          (e.contains("rect") ? JsonPrefix(e["rect"]) : std::string("nothing")));
                continue;
            }
            s.rect = Rect::FromMinSize({v[0], v[1]}, {v[2], v[3]});
            // A rectangle [64, 32, 16, 16] reaches to (80, 48); in a sheet of size [80, 40] it is
            // refused because 48 is above 40.
            if (size && (s.rect.max.x > size->x || s.rect.max.y > size->y)) {
                fail(where + ".rect", "the rectangle " + JsonPrefix(e["rect"]) + " goes beyond the sheet's size " + JsonPrefix(doc["size"]));
                continue;
            }
            // Optional; without it the sprite keeps its centred default. `v` is reused here, which
            // works because the rectangle has already been copied out.
            if (e.contains("pivot")) {
                if (!ReadVec(e["pivot"], 2, v)) {
                    fail(where + ".pivot", "expected [x, y] (0 to 1 within the rectangle), got " + JsonPrefix(e["pivot"]));
                    continue;
                }
                s.pivot = {v[0], v[1]};
            }
            sheet->m_sprites.push_back(std::move(s));
        }
        for (const auto& [key, value] : doc.items())
            if (key != "image" && key != "size" && key != "sprites") fail(key, "unknown key (expected image, size, sprites)");
    } else if (fs::is_directory(folderPath, ec)) {
        // Loose images, one sprite each, by file name.
        file = "sprites/" + std::string(name) + "/";
        std::vector<fs::path> images;
        // The error-code overloads don't throw on file system errors; a failure ends the loop with
        // the images found so far.
        for (auto it = fs::directory_iterator(folderPath, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) images.push_back(it->path());
        // Directory order is unspecified. Sorting keeps the sprite order stable and also settles
        // which of two formats is kept: Star.jpg comes before Star.png.
        std::sort(images.begin(), images.end());
        for (const fs::path& img : images) {
            Sprite s;
            s.sheet = sheet->m_name;
            s.name = img.stem().string();
            if (sheet->Has(s.name)) continue;  // the same picture in two formats
            // An image whose PNG header can't be read is still added, with its rectangle left at
            // the default.
            if (auto px = PngSize(img)) s.rect = Rect::FromMinSize({0, 0}, *px);
            sheet->m_sprites.push_back(std::move(s));
        }
        // For loose images this is the folder, not an image file.
        sheet->m_imagePath = folderPath;
    } else {
        fail({}, "there is no sprite sheet \"" + std::string(name) + "\" (neither " + file + " nor a folder sprites/" +
                     std::string(name) + "/)");
        return nullptr;
    }
    // Sheets with reported entries are cached as well; a later Read returns them without adding
    // the errors again.
    Cache()[CacheKey(contentFolder, name)] = sheet;
    return sheet;
}

std::shared_ptr<const SpriteSheet> SpriteSheet::Load(std::string_view name) {
    ContentLibrary* library = ContentLibrary::Current();
    if (!library) {
        Log::Error("Sprite sheet \"" + std::string(name) + "\" couldn't be loaded: no content folder is open");
        return nullptr;
    }
    std::vector<ContentError> errors;
    auto sheet = Read(library->Folder(), name, errors);
    for (const ContentError& e : errors) Log::Error(e.ToString());
    return sheet;
}

// Finds sheets of both kinds and reads each anew. The names are sorted, so the errors come in a
// stable order, and made unique, since Icons.json and a folder Icons give the same name.
std::vector<ContentError> SpriteSheet::CheckAll(const fs::path& contentFolder) {
    std::vector<ContentError> errors;
    std::error_code ec;
    fs::path sprites = contentFolder / "sprites";
    if (!fs::is_directory(sprites, ec)) return errors;
    std::vector<std::string> names;
    for (auto it = fs::directory_iterator(sprites, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        if ((it->is_regular_file(ec) && p.extension() == ".json") || it->is_directory(ec)) names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& n : names) {
        // A cached sheet would be returned without its errors, so the entry is dropped first to
        // force a fresh read.
        Cache().erase(CacheKey(contentFolder, n));
        Read(contentFolder, n, errors);
    }
    return errors;
}

// Takes "Sheet" or "Sheet/Name": "Icons/Star" splits at index 5 into the sheet "Icons" and the
// sprite "Star". Without a slash the sheet alone decides.
bool SpriteSheet::Exists(const fs::path& contentFolder, std::string_view name) {
    size_t slash = name.find('/');
    std::string_view sheetName = name.substr(0, slash);
    std::vector<ContentError> errors;
    auto sheet = Read(contentFolder, sheetName, errors);
    if (!sheet) return false;
    if (slash == std::string_view::npos) return true;
    return sheet->Has(name.substr(slash + 1));
}

std::optional<Sprite> SpriteSheet::Resolve(std::string_view sheetName, std::string_view sprite) {
    auto sheet = Load(sheetName);
    if (!sheet) return std::nullopt;
    return sheet->Get(sprite);
}

std::optional<Sprite> SpriteSheet::Resolve(const AssetRef& ref) {
    // An empty reference means no sprite and is not logged, unlike one of the wrong kind.
    if (ref.Empty()) return std::nullopt;
    if (ref.Kind() != AssetKind::Sprite || ref.SpriteName().empty()) {
        Log::Error("\"" + ref.ToString() + "\" is not a sprite reference (\"@sprite/Sheet/Name\")");
        return std::nullopt;
    }
    return Resolve(ref.Sheet(), ref.SpriteName());
}

void SpriteSheet::InstallAssetResolver() {
    ContentLibrary::SetAssetResolver(AssetKind::Sprite, [](const ContentLibrary& library, std::string_view name) {
        return Exists(library.Folder(), name);
    });
}

void SpriteSheet::ClearCache() { Cache().clear(); }

std::vector<std::string> SpriteSheet::SpriteNames() const {
    std::vector<std::string> names;
    for (const Sprite& s : m_sprites) names.push_back(s.name);
    return names;
}

// Returns a copy, which stays valid after the sheet is gone. A miss is silent here; Get logs it.
std::optional<Sprite> SpriteSheet::Find(std::string_view sprite) const {
    for (const Sprite& s : m_sprites)
        if (s.name == sprite) return s;
    return std::nullopt;
}

std::optional<Sprite> SpriteSheet::Get(std::string_view sprite) const {
    auto s = Find(sprite);
    if (!s) Log::Error("Sprite \"" + std::string(sprite) + "\" is not in the sprite sheet \"" + m_name + "\"");
    return s;
}

namespace {
// The installer's result is discarded by the comma operator, and `true` gives the constant a
// value, so the call can run as an initialiser.
const bool kResolverInstalled = (SpriteSheet::InstallAssetResolver(), true);
const bool kChecked = ContentLibrary::AddFolderCheck(&SpriteSheet::CheckAll);
}  // namespace

}  // namespace quill
