/*
 * Polls the back key on each update and turns a press into a click on the object's own button,
 * after the same checks that a call by name goes through.
 */
#include "game/menus/BackButton.h"

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<BackButton>("BackButton", [](auto& t) {
    t.Field("overlapRect", &BackButton::overlapRect);
    t.Field("hasButton", &BackButton::hasButton);
    t.Operation("PressedBackButton", &BackButton::PressedBackButton);
});
}  // namespace

void BackButton::OnUpdate() {
    if (quill::UI::BackKeyWentDown()) PressedBackButton();
}

void BackButton::PressedBackButton() {
    quill::Button* button = GetGameObject().GetComponent<quill::Button>();
    if (!button || !button->Enabled()) return;
    // A partial overlap is enough to block the click, but only while the cover is active in the
    // hierarchy; a hidden cover, or none set, lets it through.
    if (const quill::RectTransform* cover = overlapRect.Get();
        cover && cover->GetGameObject().ActiveInHierarchy() &&
        quill::RectTransform::WorldRectOf(GetGameObject()).Overlaps(cover->WorldRect()))
        return;
    button->Click();
}

}  // namespace game
