// Draws a sprite (from a sprite sheet, by name) as a flat quad in the world, tinted and optionally mirrored.
#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace quill {

class SpriteRenderer : public Renderer {
public:
    SpriteRef sprite;
    Color color = Color::White;
    bool flipX = false;
    bool flipY = false;
    // Among sprites, higher draws later (on top).
    int sortingOrder = 0;

    bool HasSomethingToDraw() const override { return !sprite.Empty(); }
};

}  // namespace quill
