/*
 * Puts the six switches back to their initialisers in Const; change both places together.
 */
#include "game/services/Const.h"

namespace game {

void Const::ResetSwitches() {
    table_screen = false;
    table_screen_rate = 50;
    forceToExit = false;
    adShow = false;
    permanent_banner = false;
    autoVedio = false;
}

}  // namespace game
