// The rating request of the menu scene: a plain popup with no behaviour of its own (nothing in the game opens it
// yet; its content and triggers are the designer's).
#pragma once

#include "game/menus/Popup.h"

namespace game {

class RateThisAppPage : public Popup {};

}  // namespace game
