#include "engine/ui/Button.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace quill {
namespace {
const bool kRegistered = TypeRegistry::Register<Button>("Button", [](auto& t) {
    t.Field("onClick", &Button::onClick);
    t.Field("interactable", &Button::interactable);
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
    if (interactable) ++m_pressCount;
}

void Button::OnPointerUp(const PointerEvent&) {
    if (m_pressCount > 0) --m_pressCount;
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

}  // namespace quill
