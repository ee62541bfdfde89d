/*
 * Holds the story and racing episode tables and answers lookups and lock questions about them. Two
 * helpers do the work for both tables, and the text they are given only names the list in log
 * messages. An ID is a position from 0 while Index counts from 1, so rows, IDs and indices have to
 * be changed together.
 */
#include "game/progress/EpisodeDefinitions.h"

#include <string>

#include "engine/core/Log.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {

using Type = EpisodeDefinition::EpisodeType;

bool IsPreviousLocked(const std::vector<EpisodeDefinition>& list, const EpisodeDefinition& epDef, const char* kind) {
    if (epDef.Index < 2) return false;
    // Index 3 gives position 1, the second entry.
    size_t previous = static_cast<size_t>(epDef.Index - 2);  // Index counts from 1
    if (previous >= list.size()) {
        quill::Log::Error(std::string("Couldn't find the ") + kind + " episode before " + epDef.Name + " (index " +
                          std::to_string(epDef.Index) + ")");
        // Answering locked keeps a wrong index from opening an episode.
        return true;
    }
    // The flag is read for the table's own entry, so epDef may be a copy as long as its Index is
    // right.
    return SaveData::GetEpisodeSaveData(list[previous]).Locked;
}

// An id outside the list (a bad cast) logs and gives the first entry.
const EpisodeDefinition& EntryAt(const std::vector<EpisodeDefinition>& list, int id, const char* kind) {
    if (id < 0 || static_cast<size_t>(id) >= list.size()) {
        quill::Log::Error(std::string("Couldn't find the ") + kind + " episode with id " + std::to_string(id));
        // Needs a list with at least one entry, which both tables have.
        return list.front();
    }
    return list[static_cast<size_t>(id)];
}

}  // namespace

const std::vector<EpisodeDefinition>& EpisodeDefinitions::StoryEPDefs() {
    // The titles double as save keys, so changing one separates the episode from the state already
    // saved under the old title.
    static const std::vector<EpisodeDefinition> defs{
        {1, "厨房探险", Type::Levels, 0},
        {2, "肮脏的盘子", Type::Levels, 8},
        {3, "精英：疯狂锤子!", Type::Boss, 20},
        {4, "院子里有麻烦", Type::Levels, 22},
        {5, "烧烤狂潮", Type::Levels, 32},
        {6, "精英：葡萄酒和奶酪!", Type::Boss, 42},
        {7, "超级健身兄弟", Type::Levels, 44},
        {8, "自由重量", Type::Levels, 60},
        {9, "精英：铁窗!", Type::Boss, 73},
        {10, "人行道", Type::Levels, 83},
        {11, "繁忙的城镇", Type::Levels, 102},
        {12, "精英：轮子", Type::Boss, 120},
    };
    return defs;
}

const std::vector<EpisodeDefinition>& EpisodeDefinitions::RacingEPDefs() {
    static const std::vector<EpisodeDefinition> defs{
        {1, "厨房拉力赛", Type::Racing, 10},
        {2, "外围比赛", Type::Racing, 30},
        {3, "健身房跑步", Type::Racing, 50},
    };
    return defs;
}

const EpisodeDefinition& EpisodeDefinitions::GetStoryEpisodeDefinition(StoryEpisodeID ep) {
    return EntryAt(StoryEPDefs(), static_cast<int>(ep), "story");
}

const EpisodeDefinition& EpisodeDefinitions::GetRacingEpisodeDefinition(RacingEpisodeID ep) {
    return EntryAt(RacingEPDefs(), static_cast<int>(ep), "racing");
}

// Returned by value, so its address matches no catalogue episode and a search for levels by
// episode finds none for it.
EpisodeDefinition EpisodeDefinitions::GetChallengeEpisodeDefinition() { return EpisodeDefinition("Challenges"); }

bool EpisodeDefinitions::IsPreviousStoryEpisodeLocked(const EpisodeDefinition& epDef) {
    return IsPreviousLocked(StoryEPDefs(), epDef, "story");
}

bool EpisodeDefinitions::IsPreviousRacingEpisodeLocked(const EpisodeDefinition& epDef) {
    return IsPreviousLocked(RacingEPDefs(), epDef, "racing");
}

}  // namespace game
