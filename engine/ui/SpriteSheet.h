// Named sprites of one sheet, content/sprites/<Sheet>.json (with its image <Sheet>.png next to it), in sheet
// order; also a folder sprites/<Sheet>/ of loose images, one sprite each. Sheets are read once and cached.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentError.h"
#include "engine/ui/Sprite.h"

namespace quill {

// Sheet file:
//   {"image": "Mission_Icons_01.png",          optional; default "<Sheet>.png" next to the file
//    "size": [512, 512],                        optional: the image's size in pixels (rectangles must fit in it)
//    "sprites": [{"name": "Icon_Star", "rect": [x, y, width, height], "pivot": [0.5, 0.5]}, ...]}
// Rectangles are pixels of the image with the origin bottom-left; "pivot" is optional (default the centre).
// Names are unique within a sheet and may not contain '/'.
class SpriteSheet {
public:
    // The sheet of the current content library (ContentLibrary::Current()), read once. A missing or unreadable
    // sheet logs an error naming it and gives nullptr; bad sprite entries are logged and left out.
    static std::shared_ptr<const SpriteSheet> Load(std::string_view name);
    // From a given content folder, without logging: problems go to `errors` (file, sprite, message).
    static std::shared_ptr<const SpriteSheet> Read(const std::filesystem::path& contentFolder, std::string_view name,
                                                   std::vector<ContentError>& errors);
    // Every sheet of a content folder, each checked; for tools and tests.
    static std::vector<ContentError> CheckAll(const std::filesystem::path& contentFolder);
    // A sprite by reference ("@sprite/Sheet/Name"); an unknown sheet or sprite logs an error naming it.
    static std::optional<Sprite> Resolve(const AssetRef& ref);
    static std::optional<Sprite> Resolve(std::string_view sheet, std::string_view sprite);
    // Whether "Sheet/Name" (or a whole "Sheet") exists in that content folder, without logging.
    static bool Exists(const std::filesystem::path& contentFolder, std::string_view name);
    // Makes ContentLibrary check "@sprite/..." references against the sheets (done at start and by every new
    // runtime; call it again after replacing the resolver in a test).
    static void InstallAssetResolver();
    // Forgets cached sheets.
    static void ClearCache();

    const std::string& Name() const { return m_name; }
    // In sheet order.
    const std::vector<Sprite>& Sprites() const { return m_sprites; }
    std::vector<std::string> SpriteNames() const;
    // Without logging.
    std::optional<Sprite> Find(std::string_view sprite) const;
    bool Has(std::string_view sprite) const { return Find(sprite).has_value(); }
    // Logs "Sprite \"Name\" is not in the sprite sheet \"Sheet\"" when absent.
    std::optional<Sprite> Get(std::string_view sprite) const;
    // The sheet's image file (may not exist: the renderer then draws the sprites as plain rectangles).
    const std::filesystem::path& ImagePath() const { return m_imagePath; }

private:
    SpriteSheet() = default;

    std::string m_name;
    std::vector<Sprite> m_sprites;
    std::filesystem::path m_imagePath;
};

}  // namespace quill
