/*
 * Builds the catalogue of all levels from constant tables and answers searches in it. The first
 * call that needs it turns the rows into three lists of definitions and then enters pointers to
 * them in a dictionary keyed by scene name. Nothing changes the catalogue afterwards, so callers
 * can keep the pointers and compare them. Searches by episode, scene or next number go through the
 * dictionary, while the story and racing lists are also handed out on their own.
 */
#include "game/progress/LevelDefinitions.h"

#include <set>

#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/progress/EpisodeDefinitions.h"

namespace game {
namespace {

using T = MissionType;
using S = MissionSubType;
using E = EpisodeDefinitions::StoryEpisodeID;
using R = EpisodeDefinitions::RacingEpisodeID;
using L = LeaderboardID::ID;

// Constant form of a mission, from which the catalogue builds the real MissionDefinition.
struct MissionRow {
    T type;
    S subType;
    int count;
};
// Nothing checks that the subtype belongs to the type, so the two have to be matched by hand in
// each row.
constexpr MissionRow M(T type, S subType, int count) { return {type, subType, count}; }

// A row holds exactly three missions. One written with fewer would still compile, with the rest
// filled by zero values, while a fourth would not compile.
struct StoryRow {
    int index;
    E episode;
    const char* scene;
    MissionRow missions[3];
};

// Missions are type / subtype / target count; a target of 0 is met by the first report.
const StoryRow kStoryLevels[] = {
        {1, E::KitchenI, "Ep001Level001", {M(T::FinishLevel, S::None, 0), M(T::Collect, S::Collectible_SugarCube, 3), M(T::Physics, S::Physics_SodaCan, 2)}},
        {2, E::KitchenI, "Ep001Level002", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_MilkCarton, 2), M(T::Collect, S::Collectible_SugarCube, 3)}},
        {3, E::KitchenI, "Ep001Level003", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_CoffeeCup, 9), M(T::Collect, S::Collectible_SugarCube, 5)}},
        {4, E::KitchenI, "Ep001Level004", {M(T::FinishLevel, S::None, 0), M(T::Custom, S::Custom_ArmCatapult, 0), M(T::Physics, S::Physics_SodaCan, 4)}},
        {5, E::KitchenI, "Ep001Level005", {M(T::FinishLevel, S::None, 0), M(T::Defeat, S::Defeat_PotChaser, 0), M(T::Physics, S::Physics_SodaCan, 5)}},
        {6, E::KitchenII, "Ep002Level001", {M(T::FinishLevel, S::None, 0), M(T::Custom, S::Custom_CoolIron, 0), M(T::Dash, S::Dash_CoffeeCup, 3)}},
        {7, E::KitchenII, "Ep002Level002", {M(T::FinishLevel, S::None, 0), M(T::Custom, S::Custom_DryRoom, 0), M(T::Find, S::Find_Lollipop, 0)}},
        {8, E::KitchenII, "Ep002Level003", {M(T::FinishLevel, S::None, 0), M(T::Defeat, S::Defeat_Toaster, 0), M(T::Find, S::Find_Lollipop, 0)}},
        {9, E::KitchenII, "Ep002Level004", {M(T::FinishLevel, S::None, 0), M(T::Defeat, S::Defeat_Vacuum, 0), M(T::Collect, S::Collectible_SugarCube, 5)}},
        {10, E::KitchenII, "Ep002Level005", {M(T::Custom, S::Custom_OpenGate, 0), M(T::Find, S::Find_Key, 0), M(T::Collect, S::Collectible_SugarCube, 9)}},
        {11, E::KitchenBoss, "Boss001", {M(T::Defeat, S::Defeat_Boss, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Physics, S::Physics_WineBottle, 4)}},
        {12, E::BackyardI, "Ep003Level001", {M(T::FinishLevel, S::None, 0), M(T::Collect, S::Collectible_SugarCube, 9), M(T::Dash, S::Dash_WineBottle, 2)}},
        {13, E::BackyardI, "Ep003Level002", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_PaperRoll, 3), M(T::Custom, S::Custom_PressRemote, 0)}},
        {14, E::BackyardI, "Ep003Level003", {M(T::FinishLevel, S::None, 0), M(T::Defeat, S::Defeat_LawnMover, 0), M(T::Dash, S::Dash_WineBottle, 2)}},
        {15, E::BackyardI, "Ep003Level004", {M(T::FinishLevel, S::None, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Custom, S::Custom_GrillTurnOn, 0)}},
        {16, E::BackyardI, "Ep003Level005", {M(T::FinishLevel, S::None, 0), M(T::Custom, S::Custom_ArmCatapult, 0), M(T::Physics, S::Physics_SodaCan, 4)}},
        {17, E::BackyardII, "Ep004Level001", {M(T::FinishLevel, S::None, 0), M(T::Defeat, S::Defeat_TennisMachine, 0), M(T::Find, S::Find_Lollipop, 0)}},
        {18, E::BackyardII, "Ep004Level002", {M(T::FinishLevel, S::None, 0), M(T::Custom, S::Custom_LowerBridge, 0), M(T::Custom, S::Custom_GrillTurnOff, 0)}},
        {19, E::BackyardII, "Ep004Level003", {M(T::Defeat, S::Defeat_Chainsaw, 0), M(T::Physics, S::Physics_Football, 0), M(T::Find, S::Find_Lollipop, 0)}},
        {20, E::BackyardII, "Ep004Level004", {M(T::Defeat, S::Defeat_LeafBlower, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Dash, S::Dash_WineBottle, 0)}},
        {21, E::BackyardII, "Ep004Level005", {M(T::Defeat, S::Defeat_Sprinkler, 0), M(T::Find, S::Find_Key, 0), M(T::Custom, S::Custom_OpenGate, 0)}},
        {22, E::BackyardBoss, "Boss002", {M(T::Defeat, S::Defeat_Boss, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Physics, S::Physics_SodaCan, 4)}},
        {23, E::GymI, "Ep005Level001", {M(T::FinishLevel, S::None, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Custom, S::Custom_LaunchSeeSaw, 0)}},
        {24, E::GymI, "Ep005Level002", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_RubberBall, 6), M(T::Custom, S::Custom_WalkOnTreadmill, 0)}},
        {25, E::GymI, "Ep005Level003", {M(T::FinishLevel, S::None, 0), M(T::Collect, S::Collectible_SugarCube, 8), M(T::Physics, S::Physics_SodaCan, 6)}},
        {26, E::GymI, "Ep005Level004", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_GymBottle, 5), M(T::Find, S::Find_Lollipop, 0)}},
        {27, E::GymI, "Ep005Level005", {M(T::FinishLevel, S::None, 0), M(T::Custom, S::Custom_BreakGlass, 0), M(T::Physics, S::Physics_Football, 2)}},
        {28, E::GymII, "Ep006Level001", {M(T::FinishLevel, S::None, 0), M(T::Collect, S::Collectible_SugarCube, 5), M(T::Custom, S::Custom_AddWeight, 0)}},
        {29, E::GymII, "Ep006Level002", {M(T::FinishLevel, S::None, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Physics, S::Physics_GymBottle, 4)}},
        {30, E::GymII, "Ep006Level003", {M(T::FinishLevel, S::None, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Custom, S::Custom_CarryShield, 0)}},
        {31, E::GymII, "Ep006Level004", {M(T::Custom, S::Custom_MakeBridge, 0), M(T::Defeat, S::Defeat_BikeWheel, 0), M(T::Dash, S::Dash_CoffeeCup, 3)}},
        {32, E::GymII, "Ep006Level005", {M(T::Custom, S::Custom_OpenGate, 0), M(T::Find, S::Find_Key, 0), M(T::Physics, S::Physics_GymBottle, 3)}},
        {33, E::GymBoss, "Boss003", {M(T::Defeat, S::Defeat_Boss, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Physics, S::Physics_GymBottle, 3)}},
        {34, E::DrivewayI, "Ep007Level001", {M(T::FinishLevel, S::None, 0), M(T::Dash, S::Dash_BeerBottle, 4), M(T::Find, S::Find_Lollipop, 0)}},
        {35, E::DrivewayI, "Ep007Level002", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_Football, 0), M(T::Collect, S::Collectible_SugarCube, 8)}},
        {36, E::DrivewayI, "Ep007Level003", {M(T::FinishLevel, S::None, 0), M(T::Custom, S::Custom_LiftPile, 0), M(T::Defeat, S::Defeat_Jackhammer, 0)}},
        {37, E::DrivewayI, "Ep007Level004", {M(T::FinishLevel, S::None, 0), M(T::Find, S::Find_Key, 0), M(T::Physics, S::Physics_SodaCan, 6)}},
        {38, E::DrivewayI, "Ep007Level005", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_PaperRoll, 4), M(T::Defeat, S::Defeat_ConreteMixer, 0)}},
        {39, E::DrivewayII, "Ep008Level001", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_WineBottle, 2), M(T::Physics, S::Physics_BeerBottle, 5)}},
        {40, E::DrivewayII, "Ep008Level002", {M(T::FinishLevel, S::None, 0), M(T::Find, S::Find_Lollipop, 0), M(T::Physics, S::Physics_Football, 2)}},
        {41, E::DrivewayII, "Ep008Level003", {M(T::FinishLevel, S::None, 0), M(T::Defeat, S::Defeat_CarWheel, 0), M(T::Collect, S::Collectible_SugarCube, 8)}},
        {42, E::DrivewayII, "Ep008Level004", {M(T::FinishLevel, S::None, 0), M(T::Physics, S::Physics_CoffeeCup, 4), M(T::Dash, S::Dash_WineBottle, 5)}},
        {43, E::DrivewayII, "Ep008Level005", {M(T::Custom, S::Custom_OpenGate, 0), M(T::Find, S::Find_Key, 0), M(T::Find, S::Find_Lollipop, 0)}},
        {44, E::DrivewayBoss, "Boss004", {M(T::Defeat, S::Defeat_Boss, 0), M(T::Dash, S::Dash_BeerBottle, 3), M(T::Find, S::Find_Lollipop, 0)}},
};

// Racing rows carry a leaderboard in place of missions, so HasMissions is false for the levels
// built from them.
struct RacingRow {
    int index;
    R episode;
    const char* scene;
    L leaderboard;
};

// One level for each racing episode; numbering starts again at 1, apart from the story numbers.
const RacingRow kRacingLevels[] = {
    {1, R::RacingKitchen, "Racing001", L::KitchenScore},
    {2, R::RacingYard, "Racing002", L::BackyardScore},
    {3, R::RacingGym, "Racing003", L::GymScore},
};

// There is no episode column: these levels get a null episode, and code that reads Episode has to
// allow for it.
struct ChallengeRow {
    int index;
    const char* scene;
};

// Registered in the dictionary only; no menu opens them.
const ChallengeRow kChallengeLevels[] = {
    {1, "ChallengeEp001Level003"},
    {2, "ChallengeEp003Level001"},
    {3, "ChallengeEp007Level002"},
};

// Owns every definition. The dictionary only points into the three lists, so they must not grow or
// be copied elsewhere once it is filled.
struct Catalogue {
    std::vector<LevelDefinition> story;
    std::vector<LevelDefinition> racing;
    std::vector<LevelDefinition> challenge;
    LevelDefinitions::Dictionary dict;

    Catalogue() {
        // Saves reallocations while the 44 rows are added. It isn't needed for the pointers, which
        // are taken only after all three lists are complete.
        story.reserve(std::size(kStoryLevels));
        for (const StoryRow& row : kStoryLevels) {
            std::vector<MissionDefinition> missions;
            // Keeps the order of the row, which is the display order. Level 1 gets finishing the
            // level, then three sugar cubes, then two soda cans.
            for (const MissionRow& m : row.missions) missions.emplace_back(m.type, m.subType, m.count, 1.0f);
            // The episode pointer leads into the static episode table. That table is finished
            // during this constructor, before the catalogue itself, so it is also destroyed after
            // it.
            story.emplace_back(row.index, &EpisodeDefinitions::GetStoryEpisodeDefinition(row.episode), row.scene,
                               std::move(missions), L::None);
        }
        for (const RacingRow& row : kRacingLevels)
            racing.emplace_back(row.index, &EpisodeDefinitions::GetRacingEpisodeDefinition(row.episode), row.scene,
                                std::vector<MissionDefinition>{}, row.leaderboard);
        for (const ChallengeRow& row : kChallengeLevels)
            challenge.emplace_back(row.index, nullptr, row.scene, std::vector<MissionDefinition>{}, L::None);

        // The vectors are complete: pointers into them stay valid for the run.
        for (const auto* list : {&story, &racing, &challenge})
            for (const LevelDefinition& def : *list) dict.Add(def);
        // Only story numbers are checked here, since the racing and challenge lists reuse 1 to 3.
        LevelDefinitions::ReportDuplicateIndices(story);
    }
};

const Catalogue& Get() {
    // Built once, on the first call, so other static objects can use the catalogue without
    // depending on initialization order. The language also makes concurrent first calls wait for
    // one construction.
    static const Catalogue catalogue;
    return catalogue;
}

// The pointers lead into the list passed in, so it must outlive the result. The callers here pass
// the catalogue's own lists, which last for the run.
std::vector<const LevelDefinition*> Pointers(const std::vector<LevelDefinition>& list) {
    std::vector<const LevelDefinition*> out;
    out.reserve(list.size());
    for (const LevelDefinition& def : list) out.push_back(&def);
    return out;
}

}  // namespace

void LevelDefinitions::Dictionary::Add(const LevelDefinition& def) {
    // The insertion leaves an existing entry alone, so the first definition of a scene wins. The
    // later one stays in its own list but can't be found through the dictionary.
    if (!m_byScene.emplace(def.Scene, &def).second) {
        quill::Log::Error("Level scene " + def.Scene + " is defined twice in LevelDefinitions");
        return;
    }
    // Keeps the order of adding: story, then racing, then challenge.
    m_entries.push_back(&def);
}

// Gives nullptr for an unknown scene without logging, for callers to whom a miss is normal.
const LevelDefinition* LevelDefinitions::Dictionary::Find(std::string_view scene) const {
    auto it = m_byScene.find(scene);
    return it == m_byScene.end() ? nullptr : it->second;
}

// Builds the catalogue now, so its cost and any errors about duplicates come at this point and not
// at the first lookup. Calling it again does nothing.
void LevelDefinitions::Initialize() { Get(); }

const std::vector<LevelDefinition>& LevelDefinitions::StoryLevelDefinitions() { return Get().story; }
const std::vector<LevelDefinition>& LevelDefinitions::RacingLevelDefinitions() { return Get().racing; }
const std::vector<LevelDefinition>& LevelDefinitions::WalkChallengeLevelDefinitions() { return Get().challenge; }
const LevelDefinitions::Dictionary& LevelDefinitions::LevelDefinitionsDict() { return Get().dict; }

// Matches by the episode's address, so epDef must be the entry from EpisodeDefinitions; a copy
// with the same name finds nothing. The first kitchen episode gives levels 1 to 5 and a boss
// episode gives one.
std::vector<const LevelDefinition*> LevelDefinitions::GetLevelDefinitionsFromEpisode(const EpisodeDefinition& epDef) {
    std::vector<const LevelDefinition*> out;
    for (const LevelDefinition* def : Get().dict)
        if (def->Episode == &epDef) out.push_back(def);
    // Both checks only log: the caller still gets the empty or overlong list.
    if (out.empty()) quill::Log::Error("Couldn't find any levels in Episode " + epDef.Name);
    if (out.size() > 5) quill::Log::Error("There are more than 5 levels defined in Episode " + epDef.Name);
    return out;
}

// For names that are expected to exist: a miss is logged as an error, and the caller still has to
// handle nullptr.
const LevelDefinition* LevelDefinitions::GetLevelDefinitionByLevelName(std::string_view levelName) {
    if (const LevelDefinition* def = Get().dict.Find(levelName)) return def;
    quill::Log::Error(std::string(levelName) + " couldn't be found from LevelDefinitions!");
    return nullptr;
}

const LevelDefinition* LevelDefinitions::GetNextLevel() {
    const LevelDefinition* current = GameManager::CurrentLevel;
    // Without a current level there is nothing to count from, so this returns without a message.
    if (!current) return nullptr;
    // Numbers run on across story episodes: level 5 leads to 6, the first level of the second
    // kitchen episode.
    int next = current->Index + 1;
    for (const LevelDefinition* def : Get().dict)
        if (def->Index == next) return def;
    // Reached after story level 44, since no list has a 45; the caller gets nullptr.
    quill::Log::Warning("Couldn't find next level with index " + std::to_string(next));
    return nullptr;
}

// Covers all three lists, challenge levels included, unlike the two functions below.
std::vector<const LevelDefinition*> LevelDefinitions::GetAllLevelsAsList() { return Get().dict.Entries(); }
std::vector<const LevelDefinition*> LevelDefinitions::GetStoryLevelsAsList() { return Pointers(Get().story); }
std::vector<const LevelDefinition*> LevelDefinitions::GetRacingLevelsAsList() { return Pointers(Get().racing); }
// Counts scenes in the dictionary, 50 with the present tables: 44 story, 3 racing and 3 challenge
// levels.
int LevelDefinitions::GetLevelCount() { return static_cast<int>(Get().dict.Size()); }
// Counts the story list itself; the star counter derives its maximum from this number.
int LevelDefinitions::GetStoryLevelCount() { return static_cast<int>(Get().story.size()); }

// Logs once for each repeat after the first use, so a number used three times gives two errors.
// The levels themselves are left unchanged.
void LevelDefinitions::ReportDuplicateIndices(const std::vector<LevelDefinition>& levels) {
    std::set<int> seen;
    for (const LevelDefinition& def : levels)
        if (!seen.insert(def.Index).second)
            quill::Log::Error("Duplicate level index found: " + std::to_string(def.Index));
}

}  // namespace game
