// A text label in the world (UTF-8), drawn facing along the object's forward, `characterSize` world units per
// line height, anchored by `alignment`.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace quill {

enum class TextMeshAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    std::string text;
    Color color = Color::White;
    float characterSize = 1.0f;
    // The glyph resolution in pixels: sharpness, not size.
    int fontSize = 32;
    TextMeshAlignment alignment = TextMeshAlignment::Center;

    bool HasSomethingToDraw() const override { return !text.empty(); }
};

}  // namespace quill
