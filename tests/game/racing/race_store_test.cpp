// A track's best time and score in the store, and the race data's bad designer values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/RacingLevelData.h"
#include "game/progress/SaveData.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

class RaceStoreTest : public GameFixture {};

TEST_F(RaceStoreTest, ATimeOfZeroOrLessIsNeverABestAndAStoredOneCountsAsNone) {
    ASSERT_FALSE(LevelDefinitions::RacingLevelDefinitions().empty());
    const LevelDefinition* track = &LevelDefinitions::RacingLevelDefinitions().front();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float stored;  // NAN: no stored time
        float time;
        float best;
    } cases[] = {
        {NAN, 0.0f, 0.0f},    // nothing stored: still nothing (reads as 0, "none")
        {NAN, -3.0f, 0.0f},
        {NAN, inf, 0.0f},
        {NAN, 45.7f, 45.7f},
        {0.0f, 50.0f, 50.0f}, // a stored 0 blocks nothing
        {-1.0f, 50.0f, 50.0f},
        {40.0f, 50.0f, 40.0f},
        {40.0f, 0.0f, 40.0f},
        {40.0f, 39.5f, 39.5f},
    };
    const std::string key = "LevelData" + track->Scene + "BestTime";
    for (const Case& c : cases) {
        Prefs().DeleteAll();
        if (!std::isnan(c.stored)) Prefs().SetFloat(key, c.stored);
        SaveData::SaveLevelData(*track, 100, c.time);
        EXPECT_FLOAT_EQ(SaveData::GetLevelSaveData(*track).BestTime, c.best) << c.stored << " then " << c.time;
        EXPECT_EQ(SaveData::GetLevelSaveData(*track).BestScore, 100);
    }
}

TEST_F(RaceStoreTest, BadRaceSettingsAreLoggedAndTheDefaultsUsed) {
    RacingLevelData* bad = nullptr;
    {
        quill::Runtime::BuildScope build(*runtime);  // designer values are set before creation, as a load does
        bad = quill::GameObject::Create("Race")->AddComponent<RacingLevelData>();
        bad->Laps = 0;
        bad->PointDeductionPerSecond = -5;
    }
    EXPECT_EQ(bad->Laps, 3);
    EXPECT_EQ(bad->PointDeductionPerSecond, 100);
    EXPECT_EQ(bad->MaxPoints, 10000);
    EXPECT_EQ(ErrorCount(), 2);
}

}  // namespace
}  // namespace game::test
