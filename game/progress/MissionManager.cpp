/*
 * Tracks progress on the current level's missions, from the first report to the stored result.
 * OnRegistered builds the pairs from GameManager::CurrentLevel, so the level must be set before
 * then. A report then runs from ReportProgress through UpdateMission, which counts it, stores a
 * completion, hides matching stars and raises the event. Star counts are stored separately, only
 * when SaveStars is called.
 */
#include "game/progress/MissionManager.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/core/GameManager.h"
#include "game/progress/LevelDefinition.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<MissionManager>("MissionManager", [](auto& t) {
    t.Field("m_missionStarPrefab", &MissionManager::m_missionStarPrefab);
    t.Field("m_dontDestroyOnLoad", &MissionManager::m_dontDestroyOnLoad);
    t.Operation("SaveStars", &MissionManager::SaveStars);
    t.Operation("UpdateStars", &MissionManager::UpdateStars);
});
}  // namespace

void MissionManager::OnRegistered() {
    m_currentMissions.clear();
    const LevelDefinition* level = GameManager::CurrentLevel;
    if (!level || !level->HasMissions()) return;  // every report will be ignored
    for (const MissionDefinition& mission : level->Missions) {
        MissionPair pair{mission, GetDuplicateMissionDefinition(mission), false};
        // Zeroed only after the copy is constructed, because SetupParameters turns ShowCount off
        // for a count of 0. This way the copy keeps the flag that belongs to the target count.
        pair.CurrentMission.Count = 0;
        // A mission completed in an earlier run starts as completed with progress 0, so
        // UpdateMission ignores further reports for it.
        pair.Completed = SaveData::IsMissionCompleted(*level, pair.CurrentMission);
        m_currentMissions.push_back(std::move(pair));
    }
}

MissionDefinition MissionManager::GetDuplicateMissionDefinition(const MissionDefinition& def) {
    return MissionDefinition(def.Type, def.SubType, def.Count, 1.0f);
}

// The first match wins. The pointer goes into m_currentMissions and is valid only until
// OnRegistered rebuilds that vector.
MissionManager::MissionPair* MissionManager::GetCurrentMissionPair(const MissionDefinition& mDef) {
    for (MissionPair& pair : m_currentMissions)
        if (pair.InitialMission.Type == mDef.Type && pair.InitialMission.SubType == mDef.SubType) return &pair;
    return nullptr;
}

void MissionManager::ReportProgress(const MissionDefinition& mDef, int addCount) {
    if (MissionPair* pair = GetCurrentMissionPair(mDef)) UpdateMission(*pair, addCount);
}

void MissionManager::UpdateMission(MissionPair& pair, int addCount) {
    // Returning here means a completed mission is saved and announced as completed just once.
    if (pair.Completed) return;
    // Progress is not capped at the target: with a target of 5, progress 4 and a report of 3 give
    // 7, which completes the mission. A target of 0 is met by a first report of 0 or more.
    pair.CurrentMission.Count += addCount;
    pair.Completed = pair.CurrentMission.Count >= pair.InitialMission.Count;
    if (pair.Completed && GameManager::CurrentLevel)
        SaveData::SaveLevelMissionCompleted(*GameManager::CurrentLevel, pair.InitialMission);
    quill::Trace::Emit("mission", {{"type", MissionTypeName(pair.InitialMission.Type)},
                                   {"subtype", MissionSubTypeName(pair.InitialMission.SubType)},
                                   {"progress", pair.CurrentMission.Count},
                                   {"count", pair.InitialMission.Count},
                                   {"completed", pair.Completed}});
    // Stars are hidden before the event is raised, so listeners already see the updated markers.
    UpdateStars();
    OnMissionUpdated.Raise(pair, pair.InitialMission.Type != MissionType::FinishLevel);
}

void MissionManager::UpdateStars() {
    std::erase_if(m_missionStars, [](const quill::Ref<MissionStarMarker>& s) { return !s; });
    for (const MissionPair& pair : m_currentMissions) {
        if (!pair.Completed) continue;
        // Hidden markers stay registered, so Hide is called on them again at each later update and
        // must tolerate that.
        for (const quill::Ref<MissionStarMarker>& star : m_missionStars)
            if (MissionStarMarker* s = star.Get();
                s && s->Type() == pair.InitialMission.Type && s->SubType() == pair.InitialMission.SubType)
                s->Hide();
    }
}

bool MissionManager::IsValidForMissionStar(MissionType mType, MissionSubType subType) const {
    for (const MissionPair& pair : m_currentMissions)
        if (pair.CurrentMission.Type == mType && pair.CurrentMission.SubType == subType) return !pair.Completed;
    return false;
}

quill::GameObject* MissionManager::CreateMissionStar(MissionType mType, MissionSubType sType) {
    quill::GameObject* star = quill::Resources::Instantiate(m_missionStarPrefab);  // at the template's own pose
    if (!star) return nullptr;                                                    // logged by Resources
    star->GetTransform().SetPosition(GetTransform().Position());
    MissionStarMarker* marker = star->GetComponent<MissionStarMarker>();
    // The object is still returned, but without a marker it is not registered and UpdateStars
    // cannot hide it.
    if (!marker) {
        quill::Log::Error("Couldn't find a mission star on the template " + m_missionStarPrefab.Name());
        return star;
    }
    marker->SetMission(mType, sType);
    m_missionStars.emplace_back(marker);
    return star;
}

void MissionManager::SaveStars() {
    const LevelDefinition* level = GameManager::CurrentLevel;
    if (!level) return;
    int stars = 0;
    for (const MissionPair& pair : m_currentMissions)
        if (pair.Completed || SaveData::IsMissionCompleted(*level, pair.CurrentMission)) ++stars;
    // Guards against lowering a stored result: 1 star now leaves a stored 2 untouched, while an
    // equal count is written again.
    if (stars >= SaveData::GetLevelSaveData(*level).StarsAchieved) SaveData::SaveLevelData(*level, stars);
}

}  // namespace game
