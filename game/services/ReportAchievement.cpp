#include "game/services/ReportAchievement.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ReportAchievement>("ReportAchievement", [](auto& t) {
    t.Field("m_id", &ReportAchievement::m_id);
    t.Operation("ReportProgress", &ReportAchievement::ReportProgress);
});
}  // namespace

void ReportAchievement::ReportProgress() { DoReport(m_id); }

void ReportAchievement::DoReport(AchievementID::ID id) {
    const std::string& serviceId = AchievementID::GetPlatformSpecificID(id);
    // Without a game-service id the achievement is named by the setting that would hold it, not by "".
    const std::string which = serviceId.empty() ? " (no id: setting " + AchievementID::Setting(id) + " unset)"
                                                : " (\"" + serviceId + "\")";
    quill::Log::Info(std::string("Achievement ") + AchievementID::Name(id) + which +
                     " reached; not reported: no game service");
}

}  // namespace game
