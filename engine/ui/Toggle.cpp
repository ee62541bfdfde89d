/*
 * Flips a stored on/off state on a click, shows or hides the linked graphic to match, and then
 * notifies listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/content/TypeRegistry.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Toggle>("Toggle", [](auto& t) {
    t.Field("isOn", &Toggle::isOn);
    t.Field("interactable", &Toggle::interactable);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Operation("SetIsOn", &Toggle::SetIsOn);
});
}  // namespace

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    // State and graphic change before the notifications, so a listener that reads the toggle sees
    // the new value.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke();
    OnValueChanged.Raise(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable) SetIsOn(!isOn);
}

}  // namespace quill
