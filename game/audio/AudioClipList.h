// The generic UI sounds the audio manager holds for everyone: the two standard button clicks and the revive
// sound. Filled in on the manager in content.
#pragma once

#include "game/audio/AudioClipData.h"

namespace game {

struct AudioClipList {
    AudioClipData ButtonClickPositive;
    AudioClipData ButtonClickNegative;
    AudioClipData OnRevive;  // played by the game manager when the player is revived
};

}  // namespace game
