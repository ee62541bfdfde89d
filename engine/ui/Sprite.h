// One picture to draw: an area of a sprite sheet's image (or of a picture made at run time) with its pivot.
// A plain value; sprites from sheets are named "Sheet/Name".
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace quill {

struct Sprite {
    std::string sheet;  // empty for a picture made at run time
    std::string name;
    Rect rect;          // in pixels of the sheet's image, origin bottom-left
    Vec2 pivot{0.5f, 0.5f};  // normalised within `rect`

    // "Mission_Icons_01/Icon_Star" (the name alone for a run-time picture).
    std::string FullName() const { return sheet.empty() ? name : sheet + "/" + name; }
    bool operator==(const Sprite&) const = default;
};

}  // namespace quill
