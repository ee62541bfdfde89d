// What the popup stack's open and close buttons share: finding the scene's manager and wiring a handler to the
// Button of their own object when they start.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace game {

class PopupManager;

// The scene's popup manager for `button`, logging "Couldn't find Popup Manager!" when there is none; wires
// `onClick` to the Button on the same object (logged when that is missing).
PopupManager* WirePopupButton(quill::Component& button, const char* typeName, std::function<void()> onClick);

}  // namespace game
