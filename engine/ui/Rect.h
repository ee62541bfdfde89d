// An axis-aligned 2D rectangle by its min and max corners: UI rectangles in screen pixels (origin bottom-left,
// y up) or in a rectangle's local units, and sprite areas in sheet pixels. Expects min <= max (FromCorners sorts).
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace quill {

struct Rect {
    Vec2 min{0.0f, 0.0f};
    Vec2 max{0.0f, 0.0f};

    static Rect FromMinSize(Vec2 min, Vec2 size) { return FromCorners(min, min + size); }
    // Any two opposite corners (a negative scale gives them swapped).
    static Rect FromCorners(Vec2 a, Vec2 b) {
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    }

    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Empty() const { return !(Width() > 0.0f && Height() > 0.0f); }

    // Edges included; an empty rectangle contains nothing.
    bool Contains(Vec2 p) const { return !Empty() && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Rectangles that only touch along an edge do not overlap; empty ones overlap nothing.
    bool Overlaps(const Rect& o) const {
        return !Empty() && !o.Empty() && min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace quill
