// A UI image: a coloured rectangle, or a sprite tinted by its colour. Game code sets `color` and the sprite;
// the renderer draws it, the logic reads it. Expects "@sprite/Sheet/Name" references to name sheet sprites.
#pragma once

#include <optional>

#include "engine/content/AssetRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace quill {

class Image : public Graphic {
public:
    // The designer's sprite ("@sprite/Mission_Icons_01/Icon_Star"); empty draws a plain rectangle.
    SpriteRef sprite;

    // The sprite drawn: one set from code, else the designer's reference looked up in its sheet (an unknown
    // sprite is logged once and draws nothing).
    std::optional<Sprite> GetSprite() const;
    void SetSprite(const Sprite& value);
    // Looks the sprite up at once; false (logged) when the sheet or sprite doesn't exist.
    bool SetSprite(const SpriteRef& ref);
    void ClearSprite();

private:
    mutable std::optional<Sprite> m_resolved;
    mutable std::string m_resolvedFor;  // the reference m_resolved was looked up for
    std::optional<Sprite> m_fromCode;
};

}  // namespace quill
