/*
 * Counts arrivals of objects whose identifier matches m_triggerID and passes the mission on once
 * the count is high enough.
 */
#include "game/enemies/PuzzleDryRoom.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/level/LevelSetup.h"
#include "game/level/MissionStar.h"
#include "game/level/TriggerableObject.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PuzzleDryRoom>("PuzzleDryRoom", [](auto& t) {
    t.Field("m_triggerID", &PuzzleDryRoom::m_triggerID);
    t.Field("m_paperRollsNeeded", &PuzzleDryRoom::m_paperRollsNeeded);
    t.Operation("ReportMissionProgress", &PuzzleDryRoom::ReportMissionProgress);
});

std::optional<level_setup::Problem> SetupProblem(const PuzzleDryRoom& d) {
    return level_setup::NeedTriggerCollider(d.GetGameObject(), "PuzzleDryRoom");
}
const bool kChecked = level_setup::CheckContent<PuzzleDryRoom>(&SetupProblem);
}  // namespace

void PuzzleDryRoom::OnTriggerEnter(quill::Collider& other) {
    const TriggerableObject* t = other.GetGameObject().GetComponent<TriggerableObject>();
    // Each matching entry counts, so an object that leaves and comes back in is counted twice.
    if (t && t->m_identifierIndex == m_triggerID) ReportMissionProgress();
}

// Every call adds one to the count, also when it is run as a registered operation. With 3 needed,
// the first two calls only count and the third reports.
void PuzzleDryRoom::ReportMissionProgress() {
    ++m_paperRollsDropped;
    if (m_paperRollsDropped >= m_paperRollsNeeded)
        ReportMissionObjectProgress(MissionType::Custom, MissionSubType::Custom_DryRoom);
}

}  // namespace game
