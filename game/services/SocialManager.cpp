/*
 * Forwards achievement, score and page requests to the engine's static GameService and keeps no
 * data of its own. The reporting methods take service ids as ready strings, while the
 * single-leaderboard page takes the enum value and looks its id up here.
 */
#include "game/services/SocialManager.h"

#include "engine/content/TypeRegistry.h"
#include "engine/platform/GameService.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SocialManager>("SocialManager", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &SocialManager::m_dontDestroyOnLoad);
    t.Operation("ShowAchievementsUI", &SocialManager::ShowAchievementsUI);
    // The cast picks the overload without arguments; the bare name would be ambiguous between the
    // two.
    t.Operation("ShowLeaderboardUI", static_cast<void (SocialManager::*)()>(&SocialManager::ShowLeaderboardUI));
});
}  // namespace

void SocialManager::ReportProgress(const std::string& id, double progress) {
    quill::GameService::ReportAchievementProgress(id, progress);
}

void SocialManager::ReportHighscore(const std::string& id, int64_t score) { quill::GameService::ReportScore(id, score); }

void SocialManager::ShowAchievementsUI() { quill::GameService::ShowAchievementsUi(); }

void SocialManager::ShowLeaderboardUI() { quill::GameService::ShowLeaderboardUi(); }

void SocialManager::ShowLeaderboardUI(LeaderboardID::ID id) {
    quill::GameService::ShowLeaderboardUi(LeaderboardID::GetPlatformSpecificID(id));
}

}  // namespace game
