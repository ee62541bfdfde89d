// A pressable UI button: click handlers wired in content (onClick) or added from code, an interactable switch,
// and Click() for code that acts as a tap (the back key); it shrinks a little while held down. Expects a hit-test
// Graphic (an Image) on its object.
#pragma once

#include <functional>

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace quill {

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    // Designer bindings first, then listeners from code, in the order they were added.
    CallbackList onClick;
    // A button that is not interactable still takes the pointer (what lies beneath gets nothing) but ignores it.
    bool interactable = true;
    // The button's size while a pointer holds it, as a share of its size at rest (1: it doesn't move).
    float pressScale = 0.92f;

    // A handler from code, dropped once `owner` is freed.
    void AddListener(const Object& owner, std::function<void()> handler) { onClick.AddListener(owner, std::move(handler)); }

    // Runs the click handlers exactly as a tap would: only when enabled, active and interactable. Returns
    // whether they ran.
    bool Click();
    // A pointer is held down on it.
    bool IsPressed() const { return m_pressCount > 0; }
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    void Press();
    void Release();

    int m_pressCount = 0;
    Vec3 m_restScale{1.0f};  // the scale it had when pressed, given back on release
};

}  // namespace quill
