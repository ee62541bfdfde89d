// A horizontal UI slider: a value between minValue and maxValue (0..1 by default), set from code or by pressing
// and dragging along its rectangle. Expects a hit-test Graphic on its object for pointer input.
#pragma once

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace quill {

class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    CallbackList onValueChanged;
    Event<float> OnValueChanged;

    float Value() const;
    // Clamped to [minValue, maxValue] (rounded with wholeNumbers); notifies when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Where the value lies between min and max, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override {}
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override {}

private:
    float Clamped(float v) const;
    void SetFromScreen(float x);
};

}  // namespace quill
