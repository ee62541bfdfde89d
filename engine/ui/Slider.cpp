/*
 * Turns pointer positions and values set from code into a value kept within the slider's range.
 * Presses and drags share SetFromScreen, which goes through SetNormalizedValue to SetValue, the
 * one place that notifies listeners.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Slider>("Slider", [](auto& t) {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("value", &Slider::value);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("interactable", &Slider::interactable);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Operation("SetValue", &Slider::SetValue);
});
}  // namespace

// Accepts minValue and maxValue in either order; a value that is not finite becomes the lower one.
float Slider::Clamped(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Clamped on reading too, because the public field can be set directly or the range changed
// afterwards.
float Slider::Value() const { return Clamped(value); }

void Slider::SetValue(float v) {
    float before = Value();
    SetValueWithoutNotify(v);
    // Compares against the clamped old value: with a range of 0 to 1 and a raw field of 5,
    // SetValue(1) stores 1 without notifying.
    if (value != before) {
        onValueChanged.Invoke();
        OnValueChanged.Raise(value);
    }
}

void Slider::SetValueWithoutNotify(float v) { value = Clamped(v); }

float Slider::NormalizedValue() const { return InverseLerp(minValue, maxValue, Value()); }

void Slider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(t))); }

void Slider::SetFromScreen(float x) {
    if (!interactable) return;
    Rect r = RectTransform::WorldRectOf(GetGameObject());
    // An object that is not on a canvas has an empty rectangle, which would divide by zero below.
    if (r.Width() <= 0.0f) return;
    // On a rectangle from x = 200 to 600, a press at 300 gives 0.25; with a range of 0 to 10 that
    // is 2.5, or 3 with wholeNumbers.
    SetNormalizedValue((x - r.min.x) / r.Width());
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromScreen(e.position.x); }
void Slider::OnDrag(const PointerEvent& e) { SetFromScreen(e.position.x); }

}  // namespace quill
