// The mission tracker of a walking level: one pair per mission of GameManager::CurrentLevel, counting the
// progress that level objects report, storing completions at once and star counts when asked, hiding the
// stars of completed missions and announcing every change. One per walking-level scene.
#pragma once

#include <optional>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/core/SingletonBehaviour.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionStarMarker.h"

namespace game {

class MissionManager : public SingletonBehaviour<MissionManager> {
public:
    struct MissionPair {
        MissionDefinition InitialMission;  // the catalogue's definition, holding the target count
        MissionDefinition CurrentMission;  // a private copy whose Count is the progress
        bool Completed = false;
    };

    MissionManager() { m_dontDestroyOnLoad = false; }

    // Raised with the changed pair and whether the missions page closes itself again afterwards.
    static inline quill::Event<const MissionPair&, bool> OnMissionUpdated;

    // Template of the floating star marker; its root carries a MissionStarMarker.
    quill::TemplateRef m_missionStarPrefab;

    // One pair per mission of the current level, in catalogue order.
    const std::vector<MissionPair>& CurrentMissions() const { return m_currentMissions; }

    // One report of `addCount` units for the mission of mDef's type and subtype; ignored when there is none.
    void ReportProgress(const MissionDefinition& mDef, int addCount);
    // Stores the level's star count (completed now or before) unless a higher one is stored.
    void SaveStars();
    // Whether the first pair of that type and subtype is still open; false when there is none.
    bool IsValidForMissionStar(MissionType mType, MissionSubType subType) const;
    // A star marker from m_missionStarPrefab at this object's position, registered for hiding.
    quill::GameObject* CreateMissionStar(MissionType mType, MissionSubType sType);

    MissionPair* GetCurrentMissionPair(const MissionDefinition& mDef);
    void UpdateMission(MissionPair& pair, int addCount);
    // Hides every registered marker of a completed pair.
    void UpdateStars();
    // Same type, subtype and count, icon scale 1 (so the parameters are set up afresh).
    static MissionDefinition GetDuplicateMissionDefinition(const MissionDefinition& def);

    // Registers a marker made elsewhere (a star placed in the scene).
    void AddMissionStar(MissionStarMarker& star) { m_missionStars.emplace_back(&star); }

protected:
    void OnRegistered() override;

private:
    std::vector<MissionPair> m_currentMissions;
    // The markers created so far (handles: a marker destroyed with its scene object reads as empty).
    std::vector<quill::Ref<MissionStarMarker>> m_missionStars;
};

}  // namespace game
