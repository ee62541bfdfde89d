// The popup that asks whether to leave the game; the back key on the level map opens it. Its confirm button
// ends the run (the runner then delivers the app's last suspend and exits cleanly).
#pragma once

#include "game/menus/Popup.h"

namespace game {

class QuitPopup : public Popup {
public:
    // Asks the runtime to end the run after this frame.
    void QuitGame();
};

}  // namespace game
