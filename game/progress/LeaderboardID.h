// The game-service leaderboards that racing levels report their scores to, as the catalogue names them.
// The platform ids and the reporting belong to the game-service layer, which extends this type.
#pragma once

namespace game {

struct LeaderboardID {
    enum class ID : int { None = 0, KitchenScore = 1, BackyardScore = 2, GymScore = 3 };
};

}  // namespace game
