/*
 * Turns a click into a request to open the assigned popup on the stack. It passes false for
 * popSelf, so the popup shown before stays beneath and returns when the new one closes.
 */
#include "game/menus/PopupOpenButton.h"

#include "engine/content/TypeRegistry.h"
#include "game/menus/Popup.h"
#include "game/menus/PopupButtonWiring.h"
#include "game/menus/PopupManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PopupOpenButton>("PopupOpenButton", [](auto& t) {
    t.Field("m_popup", &PopupOpenButton::m_popup);
    t.Operation("OpenPopup", &PopupOpenButton::OpenPopup);
});
}  // namespace

void PopupOpenButton::OnFirstFrame() {
    m_popupManager = WirePopupButton(*this, "PopupOpenButton", [this] { OpenPopup(); });
}

void PopupOpenButton::OpenPopup() {
    if (PopupManager* manager = m_popupManager.Get()) manager->OpenPopup(m_popup.Get(), false);
}

}  // namespace game
