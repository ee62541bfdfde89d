/*
 * Turns a click into a request to close the top of the popup stack. The manager is looked up once
 * on the first frame, and without one a click does nothing.
 */
#include "game/menus/PopupCloseButton.h"

#include "engine/content/TypeRegistry.h"
#include "game/menus/PopupButtonWiring.h"
#include "game/menus/PopupManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PopupCloseButton>("PopupCloseButton", [](auto& t) {
    t.Operation("Close", &PopupCloseButton::Close);
});
}  // namespace

void PopupCloseButton::OnFirstFrame() {
    m_popupManager = WirePopupButton(*this, "PopupCloseButton", [this] { Close(); });
}

void PopupCloseButton::Close() {
    if (PopupManager* manager = m_popupManager.Get()) manager->CloseTopPopup();
}

}  // namespace game
