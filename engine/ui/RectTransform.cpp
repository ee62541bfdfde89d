/*
 * Computes where UI objects lie on the screen from anchors, pivot, offsets and scale. FrameOf()
 * finds the topmost canvas, builds its frame from the screen size, then derives one child frame
 * after another down to the object; sizes, rectangles and positions are all read from that result.
 * A frame holds the pivot's screen position, the accumulated scale, and a local rectangle in which
 * the pivot is (0, 0). Frames are not cached, so each query walks the hierarchy again and sees the
 * current values.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/animation/AnimatableProperty.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<RectTransform>("RectTransform", [](auto& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
});
// Popups, letterbox bars and counters slide and resize in clips.
const bool kAnimatable = AnimatableProperty::RegisterVector<RectTransform>("RectTransform", "anchoredPosition",
                                                                            &RectTransform::anchoredPosition) &&
                         AnimatableProperty::RegisterVector<RectTransform>("RectTransform", "sizeDelta",
                                                                            &RectTransform::sizeDelta);

// The layout values of an object; an object without a RectTransform fills its parent.
struct Layout {
    Vec2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f}, pivot{0.5f, 0.5f}, anchoredPosition{0.0f, 0.0f}, sizeDelta{0.0f, 0.0f};
};
Layout LayoutOf(const GameObject& o) {
    if (const RectTransform* rt = o.GetComponent<RectTransform>())
        return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    return {};
}

Vec2 AnchorReference(const Layout& l, const Rect& parentLocal) {
    Vec2 parentSize = parentLocal.Size();
    // The pivot picks a point between the anchors. In a parent 1000 wide starting at -500, anchors
    // 0.2 and 0.6 with pivot 0.5 give -500 + 1000 * 0.4 = -100.
    return parentLocal.min + parentSize * (l.anchorMin + (l.anchorMax - l.anchorMin) * l.pivot);
}

Vec2 ScaleXY(const GameObject& o) {
    Vec3 s = o.GetTransform().LocalScale();
    return {s.x, s.y};
}

// The frame of a child given its parent's frame.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child) {
    Layout l = LayoutOf(child);
    // The anchors claim a share of the parent and sizeDelta is added to it: anchors 0 and 1 in a
    // parent 1000 wide with -40 give 960. When both anchors are equal, sizeDelta is the whole
    // size.
    Vec2 size = parent.local.Size() * (l.anchorMax - l.anchorMin) + l.sizeDelta;
    Vec2 pivotPos = AnchorReference(l, parent.local) + l.anchoredPosition;
    UiFrame f;
    f.canvas = parent.canvas;
    f.origin = parent.ToScreen(pivotPos);
    f.scale = parent.scale * ScaleXY(child);
    Vec2 min = -l.pivot * size;
    f.local = {min, min + size};
    return f;
}

UiFrame RootFrame(Canvas& canvas) {
    // Only the pivot is used from the root's layout; its anchors, offsets and own transform scale
    // have no effect. A 2160x3840 screen at scale 2 with a centred pivot gives origin (1080, 1920)
    // and a local rectangle from (-540, -960) to (540, 960).
    Layout l = LayoutOf(canvas.GetGameObject());
    UiFrame f;
    f.canvas = &canvas;
    float s = canvas.ScaleFactor();
    Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    Vec2 size = screen / s;
    f.origin = l.pivot * screen;
    f.scale = Vec2(s, s);
    Vec2 min = -l.pivot * size;
    f.local = {min, min + size};
    return f;
}
}  // namespace

std::optional<UiFrame> RectTransform::FrameOf(const GameObject& object) {
    // The chain from the object up to its root canvas.
    std::vector<const GameObject*> chain;
    size_t rootIndex = 0;
    Canvas* root = nullptr;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        chain.push_back(&t->GetGameObject());
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) {
            root = c;
            // Overwritten at each canvas, so a nested one ends up as an ordinary rectangle in the
            // chain.
            rootIndex = chain.size() - 1;
        }
    }
    if (!root) return std::nullopt;
    UiFrame f = RootFrame(*root);
    // Starts just below the root and ends at the object itself, index 0. For the root canvas the
    // loop doesn't run.
    for (size_t i = rootIndex; i-- > 0;) f = ChildFrame(f, *chain[i]);
    return f;
}

Rect RectTransform::WorldRectOf(const GameObject& object) {
    auto f = FrameOf(object);
    return f ? f->WorldRect() : Rect{};
}

Vec2 RectTransform::Size() const {
    if (auto f = FrameOf(GetGameObject())) return f->local.Size();
    // Off a canvas there is no parent size to resolve against, so the raw value is returned.
    return sizeDelta;
}

Rect RectTransform::LocalRect() const {
    if (auto f = FrameOf(GetGameObject())) return f->local;
    Vec2 min = -pivot * sizeDelta;
    return {min, min + sizeDelta};
}

Rect RectTransform::WorldRect() const { return WorldRectOf(GetGameObject()); }

Vec2 RectTransform::Position() const {
    if (auto f = FrameOf(GetGameObject())) return f->origin;
    return anchoredPosition;
}

void RectTransform::SetPosition(Vec2 screenPoint) {
    const Transform* parent = GetTransform().Parent();
    // An object on no canvas also leaves here, since both sides are then null.
    if (!parent || GetGameObject().GetComponent<Canvas>() == RootCanvas()) return;  // a root canvas covers the screen
    auto pf = FrameOf(parent->GetGameObject());
    if (!pf) return;
    Vec2 local = screenPoint - pf->origin;
    // Converts the screen offset to parent units; an axis scaled to zero can't be inverted, so it
    // becomes 0. With parent origin 540 and scale 2, screen x 640 becomes 50.
    local.x = pf->scale.x != 0.0f ? local.x / pf->scale.x : 0.0f;
    local.y = pf->scale.y != 0.0f ? local.y / pf->scale.y : 0.0f;
    Layout l{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta};
    anchoredPosition = local - AnchorReference(l, pf->local);
}

Vec2 RectTransform::LocalScale() const { return ScaleXY(GetGameObject()); }

void RectTransform::SetLocalScale(Vec2 scale) {
    Vec3 s = GetTransform().LocalScale();
    // Depth scale is kept, as UI layout uses only x and y.
    GetTransform().SetLocalScale(Vec3(scale.x, scale.y, s.z));
}

// Leaves the pivot and the scale as they are, so a scaled object still differs from its parent's
// rectangle.
void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

Canvas* RectTransform::RootCanvas() const { return Canvas::RootOf(GetGameObject()); }

}  // namespace quill
