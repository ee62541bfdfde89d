// An on/off UI switch: a tap flips it and notifies (content bindings and a code event); `graphic` (the check
// mark) is drawn only while on. Expects a hit-test Graphic on its object.
#pragma once

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace quill {

class Toggle : public Component, public PointerClickHandler {
public:
    bool isOn = false;
    bool interactable = true;
    // Shown (enabled) exactly while on.
    Ref<Graphic> graphic;
    // Called after every change of isOn.
    CallbackList onValueChanged;
    Event<bool> OnValueChanged;

    bool IsOn() const { return isOn; }
    // Changes and notifies (nothing when it is already so).
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent& e) override;

protected:
    void OnEnable() override { ShowGraphic(); }

private:
    void ShowGraphic();
};

}  // namespace quill
