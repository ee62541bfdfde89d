// Reports one mission's progress from a designer event: ReportProgress hands (m_missionType,
// m_missionSubType) with m_count units to the level's MissionManager.
#pragma once

#include "engine/core/Component.h"
#include "game/progress/MissionType.h"

namespace game {

class ReportMission : public quill::Component {
public:
    MissionType m_missionType = MissionType::FinishLevel;
    MissionSubType m_missionSubType = MissionSubType::None;
    int m_count = 0;

    void ReportProgress();
};

}  // namespace game
