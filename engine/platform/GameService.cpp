/*
 * Answers the signed-in question from one cached flag and writes the reports and page requests to
 * the log. The flag is static, so it is shared by the whole process.
 */
#include "engine/platform/GameService.h"

#include <atomic>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/PlatformSettings.h"

namespace quill {

namespace {

std::atomic<int>& SignedIn() {
    // -1: not read from the settings yet.
    static std::atomic<int> value{-1};
    return value;
}

}  // namespace

bool GameService::IsSignedIn() {
    int v = SignedIn().load();
    // The setting is read on first use and then cached. A SetSignedIn call made before that
    // replaces -1, so the setting is not consulted.
    if (v < 0) {
        std::optional<std::string> s = PlatformSettings::Get("game_service_signed_in");
        v = (s && (*s == "1" || *s == "true")) ? 1 : 0;
        SignedIn().store(v);
    }
    return v == 1;
}

void GameService::SetSignedIn(bool signedIn) { SignedIn().store(signedIn ? 1 : 0); }

void GameService::ReportAchievementProgress(const std::string& achievementId, double percent) {
    char text[32];
    // Prints up to six significant digits without trailing zeros: 50.0 becomes "50", 33.5 stays
    // "33.5".
    std::snprintf(text, sizeof text, "%g", percent);
    Log::Info("game service: achievement \"" + achievementId + "\" progress " + text + " (not sent: no service)");
}

void GameService::ReportScore(const std::string& leaderboardId, int64_t score) {
    Log::Info("game service: score " + std::to_string(score) + " for leaderboard \"" + leaderboardId +
              "\" (not sent: no service)");
}

void GameService::ShowAchievementsUi() { Log::Info("game service: achievements page (not available)"); }

void GameService::ShowLeaderboardUi(const std::string& leaderboardId) {
    Log::Info("game service: leaderboard page \"" + leaderboardId + "\" (not available)");
}

}  // namespace quill
