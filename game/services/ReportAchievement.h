// Reports an achievement: designers bind ReportProgress, code calls DoReport. No game service is attached, so
// the achievement's service id is looked up and the report goes no further than an info line.
#pragma once

#include "engine/core/Component.h"
#include "game/services/AchievementID.h"

namespace game {

class ReportAchievement : public quill::Component {
public:
    AchievementID::ID m_id = AchievementID::ID::WitnessWiener;

    // For designer bindings: reports m_id.
    void ReportProgress();
    static void DoReport(AchievementID::ID id);
};

}  // namespace game
