// The game's door to the platform's game service: achievement progress, high scores and the service's own
// pages. One per app (its object survives scene loads). No service is attached: every call goes to the engine's
// stand-in game service, which only logs it.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/SingletonBehaviour.h"
#include "game/services/LeaderboardID.h"

namespace game {

class SocialManager : public SingletonBehaviour<SocialManager> {
public:
    // `progress` in percent (100: unlocked).
    void ReportProgress(const std::string& id, double progress);
    void ReportHighscore(const std::string& id, int64_t score);
    void ShowAchievementsUI();
    // All leaderboards.
    void ShowLeaderboardUI();
    void ShowLeaderboardUI(LeaderboardID::ID id);
};

}  // namespace game
