/*
 * Turns designer settings and the current screen size into pixels per canvas unit, and walks the
 * parents to tell root canvases from nested ones. Size() divides by ScaleFactor(), so every path
 * there must end in a finite value above zero, which Usable() checks. Nothing is cached: each call
 * reads the screen, fields and parents again.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"

namespace quill {
namespace {
const bool kEnum = RegisterEnum<Canvas::ScaleMode>(
    {{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}});
const bool kRegistered = TypeRegistry::Register<Canvas>("Canvas", [](auto& t) {
    t.Field("scaleMode", &Canvas::scaleMode);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("scaleFactor", &Canvas::scaleFactor);
    t.Field("sortOrder", &Canvas::sortOrder);
    t.Field("overrideSorting", &Canvas::overrideSorting);
    t.Field("camera", &Canvas::camera);
});

bool Usable(float v) { return std::isfinite(v) && v > 0.0f; }
}  // namespace

float Canvas::ScaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize) return Usable(scaleFactor) ? scaleFactor : 1.0f;
    if (!Usable(referenceResolution.x) || !Usable(referenceResolution.y)) return 1.0f;
    float match = std::isfinite(matchWidthOrHeight) ? Clamp01(matchWidthOrHeight) : 0.0f;
    float logW = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
    // Blending logarithms lets doubling and halving cancel out: a 2160x960 screen against
    // 1080x1920 gives logs 1 and -1, so a match of 0.5 yields a scale of 1, not the 1.25 of a
    // plain average.
    float s = std::exp2(LerpUnclamped(logW, logH, match));
    return Usable(s) ? s : 1.0f;
}

Vec2 Canvas::Size() const {
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

bool Canvas::IsShown() const {
    if (!IsActiveAndEnabled()) return false;
    if (!camera.WasSet()) return true;
    // A camera that was set but no longer resolves hides the canvas, unlike one never set.
    Component* cam = camera.Get();
    return cam && cam->IsActiveAndEnabled();
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootOf(const GameObject& object) {
    Canvas* root = nullptr;
    // Doesn't stop at the first canvas found; the last one assigned is the topmost.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace quill
