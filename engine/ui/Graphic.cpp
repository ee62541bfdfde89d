#include "engine/ui/Graphic.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace quill {
namespace {
// Not made by content itself: named so that references can take any image or text ("component": "Graphic").
const bool kRegistered = TypeRegistry::Register<Graphic>("Graphic", [](auto& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
});
}  // namespace

bool Graphic::IsShown() const {
    if (!IsActiveAndEnabled()) return false;
    Canvas* canvas = Canvas::RootOf(GetGameObject());
    return canvas && canvas->IsActiveAndEnabled();
}

bool Graphic::IsHitBy(Vec2 screenPoint) const {
    return raycastTarget && IsShown() && WorldRect().Contains(screenPoint);
}

Rect Graphic::WorldRect() const { return RectTransform::WorldRectOf(GetGameObject()); }

}  // namespace quill
