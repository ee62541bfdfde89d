/*
 * Turns the rectangle's screen position into a world point at the set depth and moves the object
 * there.
 */
#include "engine/render/RectAnchor.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<RectAnchor>("RectAnchor", [](auto& t) {
    t.Field("rect", &RectAnchor::rect);
    t.Field("camera", &RectAnchor::camera);
    t.Field("distance", &RectAnchor::distance);
});
}  // namespace

bool RectAnchor::Place() {
    const RectTransform* r = rect.Get();
    const Camera* c = camera.Get();
    if (!r || !c) {
        if (!m_reported)
            Log::Error("RectAnchor on \"" + GetGameObject().Path() + "\": " + (r ? "no camera" : "no rect") +
                       " set; the object stays where it is");
        // Place runs every frame, so this flag, which is not cleared here, keeps a missing
        // reference from filling the log.
        m_reported = true;
        return false;
    }
    const Vec2 screen = r->Position();
    GetTransform().SetPosition(c->ScreenToWorldPoint(Vec3(screen.x, screen.y, distance)));
    return true;
}

}  // namespace quill
