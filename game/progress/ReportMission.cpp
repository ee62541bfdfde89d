/*
 * Lets a designer event feed the mission system: the registered operation builds a
 * MissionDefinition from the component's fields and passes it on with the count.
 */
#include "game/progress/ReportMission.h"

#include "engine/content/TypeRegistry.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ReportMission>("ReportMission", [](auto& t) {
    t.Field("m_missionType", &ReportMission::m_missionType);
    t.Field("m_missionSubType", &ReportMission::m_missionSubType);
    t.Field("m_count", &ReportMission::m_count);
    t.Operation("ReportProgress", &ReportMission::ReportProgress);
});
}  // namespace

void ReportMission::ReportProgress() {
    // Without a MissionManager the report is dropped silently. The 0 and 1.0f are the same for
    // each report; only type, subtype and count vary.
    if (MissionManager* manager = MissionManager::Get())
        manager->ReportProgress(MissionDefinition(m_missionType, m_missionSubType, 0, 1.0f), m_count);
}

}  // namespace game
