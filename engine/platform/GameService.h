// The platform's game service (achievements, leaderboards) as a stand-in: a signed-in setting, and reports and
// UI calls that only log. The game never starts a sign-in flow itself.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

class GameService {
public:
    // Default false; the setting "game_service_signed_in" ("1"/"true") sets it at start.
    static bool IsSignedIn();
    static void SetSignedIn(bool signedIn);

    static void ReportAchievementProgress(const std::string& achievementId, double percent);
    static void ReportScore(const std::string& leaderboardId, int64_t score);
    static void ShowAchievementsUi();
    static void ShowLeaderboardUi(const std::string& leaderboardId = {});
};

}  // namespace quill
