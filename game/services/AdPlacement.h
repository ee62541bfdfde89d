// The places in the game that offer a rewarded video. The numbers are stable: content and callers refer to them;
// AdManager::GetStringWithEnum gives each one's name.
#pragma once

namespace game {

enum class AdPlacement : int {
    Revive = 0,     // the revive page
    Store = 1,      // the currency store's free-currency offer
    LevelEnd = 2,   // the level-end page's reward button
    Character = 3,  // unlocking a character by video
    Spin = 4,       // the prize wheel's video spin
    BonusSpin = 5,  // the prize wheel's bonus spin
};

}  // namespace game
