// The level and episode catalogue: its shape, lookups, next-level rule, episode lists and lock helpers,
// and the per-scene level settings.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "engine/content/TypeRegistry.h"
#include "game/progress/EpisodeDefinitions.h"
#include "game/progress/LevelData.h"
#include "game/progress/RacingLevelData.h"
#include "game/progress/SaveData.h"
#include "ProgressFixture.h"

namespace game {
namespace {

using Story = EpisodeDefinitions::StoryEpisodeID;
using Racing = EpisodeDefinitions::RacingEpisodeID;
using Type = EpisodeDefinition::EpisodeType;

// Checks the static level and episode tables as a whole, then the rules built on them: lookup by
// scene name, next level, levels of an episode and the lock of the episode before. Many checks
// compare addresses, because levels point at the catalogue's own episode objects and callers are
// handed shared definitions. The fixture builds the tables before clearing the log, so error and
// warning counts start from zero in each test. The last test leaves the tables and exercises the
// settings components through the type registry.
class CatalogueTest : public test::ProgressFixture {};

TEST_F(CatalogueTest, EpisodesAreTheTwelveStoryAndThreeRacingEntriesInIdOrder) {
    struct Row {
        int index;
        const char* name;
        Type type;
        int stars;
    };
    const Row story[] = {
        {1, "厨房探险", Type::Levels, 0},      {2, "肮脏的盘子", Type::Levels, 8},
        {3, "精英：疯狂锤子!", Type::Boss, 20}, {4, "院子里有麻烦", Type::Levels, 22},
        {5, "烧烤狂潮", Type::Levels, 32},      {6, "精英：葡萄酒和奶酪!", Type::Boss, 42},
        {7, "超级健身兄弟", Type::Levels, 44},  {8, "自由重量", Type::Levels, 60},
        {9, "精英：铁窗!", Type::Boss, 73},     {10, "人行道", Type::Levels, 83},
        {11, "繁忙的城镇", Type::Levels, 102},  {12, "精英：轮子", Type::Boss, 120},
    };
    const Row racing[] = {{1, "厨房拉力赛", Type::Racing, 10}, {2, "外围比赛", Type::Racing, 30}, {3, "健身房跑步", Type::Racing, 50}};
    // `rows` is taken as a reference to an array, so `std::size` knows its length. A size mismatch
    // ends only this lambda, before the loop could read past the shorter list.
    auto check = [](const std::vector<EpisodeDefinition>& defs, const auto& rows) {
        ASSERT_EQ(defs.size(), std::size(rows));
        for (size_t i = 0; i < defs.size(); ++i) {
            EXPECT_EQ(defs[i].Index, rows[i].index);
            EXPECT_EQ(defs[i].Name, rows[i].name);
            EXPECT_EQ(defs[i].Type, rows[i].type) << rows[i].name;
            EXPECT_EQ(defs[i].StarsRequired, rows[i].stars) << rows[i].name;
        }
    };
    check(EpisodeDefinitions::StoryEPDefs(), story);
    check(EpisodeDefinitions::RacingEPDefs(), racing);
    // Comparing addresses shows that the lookup returns the table's own entry. Position is Index -
    // 1, so the twelfth episode sits at [11].
    EXPECT_EQ(&EpisodeDefinitions::GetStoryEpisodeDefinition(Story::DrivewayBoss), &EpisodeDefinitions::StoryEPDefs()[11]);
    EXPECT_EQ(&EpisodeDefinitions::GetRacingEpisodeDefinition(Racing::RacingYard), &EpisodeDefinitions::RacingEPDefs()[1]);
    EpisodeDefinition challenges = EpisodeDefinitions::GetChallengeEpisodeDefinition();
    EXPECT_EQ(challenges.Name, "Challenges");
    // Index 0 lies outside the numbering of the real episodes, which starts at 1.
    EXPECT_EQ(challenges.Index, 0);
    EXPECT_EQ(challenges.Type, Type::Levels);
    EXPECT_EQ(challenges.StarsRequired, 0);
}

TEST_F(CatalogueTest, FiftyLevelsInStoryRacingChallengeOrder) {
    EXPECT_EQ(LevelDefinitions::GetLevelCount(), 50);
    EXPECT_EQ(LevelDefinitions::GetStoryLevelCount(), 44);
    std::vector<const LevelDefinition*> all = LevelDefinitions::GetAllLevelsAsList();
    ASSERT_EQ(all.size(), 50u);
    // Story levels fill positions 0 to 43 and carry the indices 1 to 44. Racing follows at 44 to
    // 46 and the challenges at 47 to 49.
    for (int i = 0; i < 44; ++i) {
        EXPECT_EQ(all[i], &LevelDefinitions::StoryLevelDefinitions()[i]);
        EXPECT_EQ(all[i]->Index, i + 1);
        EXPECT_EQ(all[i]->LeaderID, LeaderboardID::ID::None);
    }
    const char* tail[] = {"Racing001", "Racing002", "Racing003",
                          "ChallengeEp001Level003", "ChallengeEp003Level001", "ChallengeEp007Level002"};
    const LeaderboardID::ID boards[] = {LeaderboardID::ID::KitchenScore, LeaderboardID::ID::BackyardScore,
                                        LeaderboardID::ID::GymScore};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(all[44 + i]->Scene, tail[i]);
        // Both groups number their levels from 1 again: i = 0 to 5 gives 1, 2, 3, 1, 2, 3. An
        // index is therefore unique only among story levels.
        EXPECT_EQ(all[44 + i]->Index, i % 3 + 1);
        EXPECT_FALSE(all[44 + i]->HasMissions());
        if (i < 3) {
            EXPECT_EQ(all[44 + i]->Episode, &EpisodeDefinitions::RacingEPDefs()[i]);
            EXPECT_EQ(all[44 + i]->LeaderID, boards[i]);
        } else {
            // Challenge levels have no episode, so code that follows this pointer has to allow for
            // null.
            EXPECT_EQ(all[44 + i]->Episode, nullptr);
            EXPECT_EQ(all[44 + i]->LeaderID, LeaderboardID::ID::None);
        }
    }
    // The set drops repeats, so 50 entries prove that no two levels share a scene name. Lookup by
    // name depends on that.
    std::set<std::string> scenes;
    for (const LevelDefinition* l : all) scenes.insert(l->Scene);
    EXPECT_EQ(scenes.size(), 50u);
    EXPECT_EQ(LevelDefinitions::GetRacingLevelsAsList().size(), 3u);
}

// A subtype belongs to its type's group of values; catches a mission written with the wrong pair.
TEST_F(CatalogueTest, EveryStoryLevelHasThreeMissionsWhoseSubtypesFitTheirTypes) {
    // Each group covers 50 consecutive subtype values: Collect owns 50 to 99 and Physics 150 to
    // 199, so dividing by 50 gives the group number. A new mission type needs a case here.
    auto groupOf = [](MissionType t) -> std::optional<int> {
        switch (t) {
            case MissionType::Collect: return 1;
            case MissionType::Physics: return 3;
            case MissionType::Find: return 4;
            case MissionType::Dash: return 5;
            case MissionType::Defeat: return 6;
            case MissionType::Custom: return 7;
            default: return std::nullopt;
        }
    };
    for (const LevelDefinition* level : LevelDefinitions::GetStoryLevelsAsList()) {
        ASSERT_EQ(level->Missions.size(), 3u) << level->Scene;
        for (const MissionDefinition& m : level->Missions) {
            EXPECT_GE(m.Count, 0);
            if (m.Type == MissionType::FinishLevel) {
                EXPECT_EQ(m.SubType, MissionSubType::None) << level->Scene;
                EXPECT_EQ(m.Count, 0) << level->Scene;
            } else {
                // A type without a group turns into -1, which no subtype from 0 upwards can give,
                // so an unlisted type fails instead of slipping through.
                EXPECT_EQ(static_cast<int>(m.SubType) / 50, groupOf(m.Type).value_or(-1))
                    << level->Scene << " " << MissionSubTypeName(m.SubType);
            }
        }
    }
}

TEST_F(CatalogueTest, SampleRowsMatchTheTable) {
    struct Mission {
        MissionType type;
        MissionSubType subType;
        int count;
    };
    struct Row {
        const char* scene;
        int index;
        Story episode;
        Mission missions[3];
    };
    using T = MissionType;
    using S = MissionSubType;
    // The indices follow from five levels per normal episode and one per boss. Two episodes make
    // 10, Boss001 is 11, Ep003 takes 12 to 16, and so Ep004Level002 is 18.
    const Row rows[] = {
        {"Ep001Level001", 1, Story::KitchenI, {{T::FinishLevel, S::None, 0}, {T::Collect, S::Collectible_SugarCube, 3}, {T::Physics, S::Physics_SodaCan, 2}}},
        {"Ep002Level005", 10, Story::KitchenII, {{T::Custom, S::Custom_OpenGate, 0}, {T::Find, S::Find_Key, 0}, {T::Collect, S::Collectible_SugarCube, 9}}},
        {"Boss001", 11, Story::KitchenBoss, {{T::Defeat, S::Defeat_Boss, 0}, {T::Find, S::Find_Lollipop, 0}, {T::Physics, S::Physics_WineBottle, 4}}},
        {"Ep004Level002", 18, Story::BackyardII, {{T::FinishLevel, S::None, 0}, {T::Custom, S::Custom_LowerBridge, 0}, {T::Custom, S::Custom_GrillTurnOff, 0}}},
        {"Ep006Level004", 31, Story::GymII, {{T::Custom, S::Custom_MakeBridge, 0}, {T::Defeat, S::Defeat_BikeWheel, 0}, {T::Dash, S::Dash_CoffeeCup, 3}}},
        {"Ep007Level005", 38, Story::DrivewayI, {{T::FinishLevel, S::None, 0}, {T::Physics, S::Physics_PaperRoll, 4}, {T::Defeat, S::Defeat_ConreteMixer, 0}}},
        {"Ep008Level005", 43, Story::DrivewayII, {{T::Custom, S::Custom_OpenGate, 0}, {T::Find, S::Find_Key, 0}, {T::Find, S::Find_Lollipop, 0}}},
        {"Boss004", 44, Story::DrivewayBoss, {{T::Defeat, S::Defeat_Boss, 0}, {T::Dash, S::Dash_BeerBottle, 3}, {T::Find, S::Find_Lollipop, 0}}},
    };
    for (const Row& r : rows) {
        const LevelDefinition& level = Level(r.scene);
        EXPECT_EQ(level.Index, r.index) << r.scene;
        EXPECT_EQ(level.Episode, &EpisodeDefinitions::GetStoryEpisodeDefinition(r.episode)) << r.scene;
        // The loop reads three missions without checking the size, so only levels with at least
        // three belong in this table.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(level.Missions[i].Type, r.missions[i].type) << r.scene << " " << i;
            EXPECT_EQ(level.Missions[i].SubType, r.missions[i].subType) << r.scene << " " << i;
            EXPECT_EQ(level.Missions[i].Count, r.missions[i].count) << r.scene << " " << i;
        }
    }
}

TEST_F(CatalogueTest, LookupsHandOutTheSharedDefinitionsOrLogWhenAbsent) {
    EXPECT_EQ(LevelDefinitions::GetLevelDefinitionByLevelName("Ep003Level002"),
              &LevelDefinitions::StoryLevelDefinitions()[12]);
    // An unknown scene name gives null and a log line, so callers have to check the result.
    EXPECT_EQ(LevelDefinitions::GetLevelDefinitionByLevelName("Ep009Level001"), nullptr);
    EXPECT_TRUE(Logged("Ep009Level001 couldn't be found from LevelDefinitions!"));
}

TEST_F(CatalogueTest, NextLevelFollowsTheIndexAcrossEpisodesAndEndsAfterTheLastBoss) {
    struct Case {
        const char* current;  // nullptr: no current level
        const char* next;     // nullptr: none
    };
    // The next level is the story level whose index is one higher, whatever kind the current level
    // is. ChallengeEp003Level001 has index 2, so it leads to Ep001Level003.
    const Case cases[] = {
        {"Ep001Level005", "Ep002Level001"},           // into the next episode
        {"Ep002Level005", "Boss001"},
        {"Racing001", "Ep001Level002"},               // racing indices reuse 1 to 3
        {"ChallengeEp003Level001", "Ep001Level003"},
        {"Boss004", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        GameManager::CurrentLevel = c.current ? &Level(c.current) : nullptr;
        const LevelDefinition* next = LevelDefinitions::GetNextLevel();
        if (c.next) {
            EXPECT_EQ(next, &Level(c.next)) << c.current;
        } else {
            EXPECT_EQ(next, nullptr) << (c.current ? c.current : "none");
        }
    }
    EXPECT_TRUE(Logged("Couldn't find next level with index 45"));
    int warnings = 0;
    for (const auto& l : log) warnings += l.level == quill::LogLevel::Warning;
    // The log gathers over all cases. Boss004 looks for index 45 and accounts for the single
    // warning, while the case without a current level must add none.
    EXPECT_EQ(warnings, 1) << "no current level returns nothing silently";
}

TEST_F(CatalogueTest, EpisodesListTheirOwnLevelsInIndexOrder) {
    for (const EpisodeDefinition& ep : EpisodeDefinitions::StoryEPDefs()) {
        std::vector<const LevelDefinition*> levels = LevelDefinitions::GetLevelDefinitionsFromEpisode(ep);
        // Eight episodes of five levels and four bosses of one make up the 44 story levels.
        ASSERT_EQ(levels.size(), ep.Type == Type::Boss ? 1u : 5u) << ep.Name;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i]->Episode, &ep);
            // The first level has no predecessor to compare with. From the second on, each index
            // must be exactly one higher, so a gap fails as well as a wrong order.
            if (i > 0) {
                EXPECT_EQ(levels[i]->Index, levels[i - 1]->Index + 1) << ep.Name;
            }
        }
    }
    for (const EpisodeDefinition& ep : EpisodeDefinitions::RacingEPDefs())
        EXPECT_EQ(LevelDefinitions::GetLevelDefinitionsFromEpisode(ep).size(), 1u) << ep.Name;
    // Counted before the lookup with a copy below, which is meant to log a message.
    EXPECT_EQ(ErrorCount(), 0);

    // Levels belong to the catalogue's own episode objects, not to an equal copy.
    EpisodeDefinition copy = EpisodeDefinitions::GetStoryEpisodeDefinition(Story::KitchenI);
    // The copy has the same values but another address, and the match goes by address. Code that
    // stores an episode by value cannot use it to find its levels.
    EXPECT_TRUE(LevelDefinitions::GetLevelDefinitionsFromEpisode(copy).empty());
    EXPECT_TRUE(Logged("Couldn't find any levels in Episode 厨房探险"));
}

TEST_F(CatalogueTest, DuplicateIndicesAreReportedAndTheCatalogueHasNone) {
    // The real table is checked first, while the error count is still zero, so the count of 2
    // further down comes from the made-up rows alone.
    LevelDefinitions::ReportDuplicateIndices(LevelDefinitions::StoryLevelDefinitions());
    EXPECT_EQ(ErrorCount(), 0);
    std::vector<LevelDefinition> levels;
    // Index 2 occurs three times. The first is accepted and C and E are each reported, giving two
    // errors. E stands apart from the others, so comparing neighbours alone would miss it.
    const std::pair<int, const char*> rows[] = {{1, "A"}, {2, "B"}, {2, "C"}, {3, "D"}, {2, "E"}};
    for (const auto& [index, scene] : rows)
        levels.emplace_back(index, nullptr, scene, std::vector<MissionDefinition>{}, LeaderboardID::ID::None);
    LevelDefinitions::ReportDuplicateIndices(levels);
    EXPECT_EQ(ErrorCount(), 2);
    EXPECT_TRUE(Logged("Duplicate level index found: 2"));
}

TEST_F(CatalogueTest, PreviousEpisodeLockFollowsTheSavedFlagOfTheEpisodeBefore) {
    const auto& story = EpisodeDefinitions::StoryEPDefs();
    const auto& racing = EpisodeDefinitions::RacingEPDefs();
    // The first episode has nothing before it and so never counts as blocked, even with an empty
    // store.
    EXPECT_FALSE(EpisodeDefinitions::IsPreviousStoryEpisodeLocked(story[0]));
    EXPECT_TRUE(EpisodeDefinitions::IsPreviousStoryEpisodeLocked(story[1])) << "KitchenI is locked in an empty store";
    SaveData::SaveEpisodeLocked(story[0], false);
    EXPECT_FALSE(EpisodeDefinitions::IsPreviousStoryEpisodeLocked(story[1]));
    // Unlocking the first episode frees only the second. The third looks at the second episode's
    // own flag, which is still unset and reads as locked.
    EXPECT_TRUE(EpisodeDefinitions::IsPreviousStoryEpisodeLocked(story[2]));

    EXPECT_FALSE(EpisodeDefinitions::IsPreviousRacingEpisodeLocked(racing[0]));
    // The first story episode is already unlocked here and has the same index, 1, as the first
    // racing one. The expectation holds only if the two kinds keep separate flags.
    EXPECT_TRUE(EpisodeDefinitions::IsPreviousRacingEpisodeLocked(racing[1]));
    SaveData::SaveEpisodeLocked(racing[0], false);
    EXPECT_FALSE(EpisodeDefinitions::IsPreviousRacingEpisodeLocked(racing[1]));

    // Index 20 would need an episode 19, which the story table of 1 to 12 lacks. The answer falls
    // back to locked and a message is logged.
    EXPECT_TRUE(EpisodeDefinitions::IsPreviousStoryEpisodeLocked(EpisodeDefinition(20, "Beyond", Type::Levels, 0)));
    EXPECT_TRUE(LoggedContaining("Couldn't find the story episode before Beyond"));
}

TEST_F(CatalogueTest, LevelSettingsHaveTheirDefaultsAndTakeDesignerValues) {
    const quill::TypeInfo* levelData = quill::TypeRegistry::Find("LevelData");
    const quill::TypeInfo* racingData = quill::TypeRegistry::Find("RacingLevelData");
    ASSERT_TRUE(levelData && racingData);
    auto* object = quill::GameObject::Create("Level");
    // The component is created through its registry entry, as a type known only by name. The cast
    // relies on "LevelData" being registered for exactly this class.
    auto* data = static_cast<LevelData*>(object->AddComponent(levelData->Create(), "LevelData"));
    EXPECT_EQ(data->StartCameraSpeed, 1.0f);
    EXPECT_EQ(data->RotationSpeedMinimum, 230.0f);
    EXPECT_EQ(data->TimeScale, 1.0f);
    EXPECT_FALSE(data->m_dontDestroyOnLoad) << "lives with its scene";
    // The field is a float but is given an integer, then TimeScale a double, so SetField has to
    // convert both. 0.8 has no exact float form, hence the tolerant comparison for it.
    EXPECT_TRUE(levelData->SetField(*data, "RotationSpeedMinimum", 260));
    EXPECT_TRUE(levelData->SetField(*data, "TimeScale", 0.8));
    EXPECT_EQ(data->RotationSpeedMinimum, 260.0f);
    EXPECT_FLOAT_EQ(data->TimeScale, 0.8f);
    // No frame has been stepped since the component was added, so the shared instance must be in
    // place without waiting for one.
    EXPECT_EQ(LevelData::Instance.Get(), data);

    auto* race = static_cast<RacingLevelData*>(object->AddComponent(racingData->Create(), "RacingLevelData"));
    EXPECT_EQ(race->Laps, 3);
    EXPECT_EQ(race->MaxPoints, 10000);
    EXPECT_EQ(race->PointDeductionStartsAtSeconds, 30);
    EXPECT_EQ(race->PointDeductionPerSecond, 100);
    // Only Laps is overridden, to show that the racing settings take values by field name just as
    // the general ones do.
    EXPECT_TRUE(racingData->SetField(*race, "Laps", 5));
    EXPECT_EQ(race->Laps, 5);
}

}  // namespace
}  // namespace game
