// The layout rectangle of a UI object: anchors in its parent's rectangle, a pivot, an anchored position and a
// size delta, scaled by the object's Transform scale. Expects a Canvas at the top of its hierarchy.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace quill {

class Canvas;

// Where a UI object sits on the screen: world = origin + scale * local, for points of its local rectangle.
struct UiFrame {
    Vec2 origin{0.0f, 0.0f};  // its pivot, in screen pixels
    Vec2 scale{1.0f, 1.0f};   // screen pixels per local unit (the canvas scale times every local scale; may be negative)
    Rect local;               // its rectangle in local units, relative to the pivot
    Canvas* canvas = nullptr; // the root canvas

    Vec2 ToScreen(Vec2 local) const { return origin + scale * local; }
    Rect WorldRect() const { return Rect::FromCorners(ToScreen(local.min), ToScreen(local.max)); }
};

// Layout rules (canvas units, y up):
// - size = parent size * (anchorMax - anchorMin) + sizeDelta
// - the pivot sits at anchoredPosition from the anchor reference point, the point of the anchor box at `pivot`
// - the local scale is the x and y of the object's Transform local scale (negative mirrors); rotation is ignored
// - the root canvas covers the screen; an object without a RectTransform fills its parent (stretched anchors)
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Size in local units and the rectangle relative to the pivot.
    Vec2 Size() const;
    Rect LocalRect() const;
    // On the screen, in pixels; an empty rectangle when the object is not on a canvas.
    Rect WorldRect() const;
    bool OnCanvas() const { return FrameOf(GetGameObject()).has_value(); }

    // The pivot's position in screen pixels; setting it moves the anchored position (not on a root canvas).
    Vec2 Position() const;
    void SetPosition(Vec2 screenPoint);

    // Screen-pixel tests on the world rectangle.
    bool Contains(Vec2 screenPoint) const { return WorldRect().Contains(screenPoint); }
    bool Overlaps(const RectTransform& other) const { return WorldRect().Overlaps(other.WorldRect()); }

    // The x and y of the Transform's local scale (z is kept when setting).
    Vec2 LocalScale() const;
    void SetLocalScale(Vec2 scale);

    // Shorthands: anchors at one point, or stretched over the whole parent with no margin.
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void StretchToParent();

    Canvas* RootCanvas() const;

    // The frame of any object: its RectTransform, or a stretched rectangle when it has none. Empty when the
    // object is not under a Canvas.
    static std::optional<UiFrame> FrameOf(const GameObject& object);
    // The world rectangle of any object (empty when it is not on a canvas).
    static Rect WorldRectOf(const GameObject& object);
};

}  // namespace quill
