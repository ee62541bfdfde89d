// The game-wide prices and rewards that several subsystems share.
// Per-level values live in the level catalogue instead.
#pragma once

#include <array>

namespace game {

struct Constants {
    static constexpr int StartSCAmount = 200;                        // sugar cubes a new player owns
    static constexpr std::array<int, 3> ReviveSCPrices{10, 20, 30};  // first, second, third revive
    static constexpr float ReviveTime = 5.0f;                        // seconds the revive offer stays open
    static constexpr int CharacterSCPrice = 200;                     // price of a character
    static constexpr int SingleStarSCValue = 25;                     // per missing star when unlocking early
    static constexpr int SCRewardedAd = 50;                          // video from the currency offer
    static constexpr int SCRewardedAdLevelEnd = 150;                 // video at level end
};

}  // namespace game
