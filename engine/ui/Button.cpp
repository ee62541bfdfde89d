/*
 * Runs onClick on a click and shows a press by scaling the object. Presses are counted: with two
 * pointers down, only the first scales it and only the last one up restores it.
 */
#include "engine/ui/Button.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Trace.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Button>("Button", [](auto& t) {
    t.Field("onClick", &Button::onClick);
    t.Field("interactable", &Button::interactable);
    t.Field("pressScale", &Button::pressScale);
    t.Operation("Click", &Button::Click);
});
}  // namespace

bool Button::Click() {
    if (!IsInteractable()) return false;
    if (Trace::Enabled()) Trace::Emit("click", {{"object", GetGameObject().Path()}});
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    if (m_pressCount++ == 0) Press();
}

void Button::OnPointerUp(const PointerEvent&) {
    // Skips an up whose down was refused or was cleared by OnDisable. The interactable flag is not
    // checked, so a button switched off mid-press still gets its size back.
    if (m_pressCount == 0) return;
    if (--m_pressCount == 0) Release();
}

void Button::OnDisable() {
    if (m_pressCount > 0) Release();
    m_pressCount = 0;
}

void Button::Press() {
    Transform& t = GetTransform();
    // Read anew at each first press, so Release restores the latest resting scale.
    m_restScale = t.LocalScale();
    if (pressScale > 0.0f && pressScale != 1.0f) t.SetLocalScale(m_restScale * pressScale);
}

void Button::Release() {
    if (pressScale > 0.0f && pressScale != 1.0f) GetTransform().SetLocalScale(m_restScale);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

}  // namespace quill
