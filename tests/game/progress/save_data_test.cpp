// The save data store: the stored key format, defaults, flags, racing bests, star totals and first launch.
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/ContentLibrary.h"
#include "game/progress/EpisodeDefinitions.h"
#include "game/progress/PrefsX.h"
#include "game/progress/ResourceManager.h"
#include "game/progress/SaveData.h"
#include "ProgressFixture.h"

namespace game {
namespace {

using Story = EpisodeDefinitions::StoryEpisodeID;

class SaveDataTest : public test::ProgressFixture {};

// Players' saves are found by these exact strings, so a changed key would make stored progress
// unreadable. Each row runs one writer and reads the raw store, bypassing the SaveData getters.
TEST_F(SaveDataTest, WritesUseTheStoredKeyFormatByteForByte) {
    const LevelDefinition& level = Level("Ep001Level001");
    // The second mission is the sugar cube one. Its key carries the type, Collect, and not the
    // subtype.
    const MissionDefinition& collect = level.Missions[1];
    struct Case {
        // Wrapped in a function so that the write happens inside the loop, after the store has
        // been wiped, and not while the table is built.
        std::function<void()> write;
        std::string key;
        int value;
    };
    const Case cases[] = {
        {[&] { SaveData::SaveLevelLocked(level, false); }, "LevelDataEp001Level001Locked", 0},
        {[&] { SaveData::SaveLevelData(level, 2); }, "LevelDataEp001Level001StarCount", 2},
        {[&] { SaveData::SaveLevelData(level, 500, 12.5f); }, "LevelDataEp001Level001BestScore", 500},
        {[&] { SaveData::SaveLevelMissionCompleted(level, collect); }, "LevelDataEp001Level001MissionCollectCompleted", 1},
        {[] { SaveData::SaveEpisodeLocked(EpisodeDefinitions::GetStoryEpisodeDefinition(Story::KitchenI), false); },
         "EpisodeData厨房探险Locked", 0},
        {[] { SaveData::UnlockCharacter(test::ProgressFixture::Item("Character_Default", "小刷子")); },
         "CharacterCharacter_DefaultUnlocked", 1},
        {[] { SaveData::SetCurrentCharacterIndex(2); }, "CurrentCharacterIndex", 2},
        {[] { SaveData::SetHasLaunchedBefore(); }, "HasLaunchedGameBefore", 1},
        {[] { SaveData::SetSFXMuted(true); }, "AudioSFXMuted", 1},
        {[] { SaveData::SetMusicMuted(true); }, "AudioMusicMuted", 1},
        {[] { SaveData::SaveSCAmount(-5); }, "CoinAmount", -5},
        {[] { SaveData::SaveDashLevelCompleted(); }, "DashLevelCompleted", 1},
        {[] { SaveData::SaveLastSelectedEpisode(3); }, "LastSelectedEpisode", 3},
        {[] { SaveData::SaveLevelPlayCount(); }, "LevelPlayCount", 1},
        {[] { SaveData::SetPlayedTutorial(); }, "TutorialPlayed", 1},
        {[] { SaveData::SetChallengeTutorialShown(); }, "ChallengeTutorialShown", 1},
        {[] { SaveData::SaveNeverShowCrossPromo(); }, "NeverShowCrossPromo", 1},
        {[] { SaveData::SaveRateThisAppShown(); }, "RateThisAppShown", 1},
    };
    for (const Case& c : cases) {
        // An empty store for each row means the key can only come from that row's writer. It also
        // makes the play counter start from 0, so its row expects 1.
        Prefs().DeleteAll();
        c.write();
        EXPECT_TRUE(Prefs().HasKey(c.key)) << c.key;
        // The fallback of 12345 is not an expected value in the table, so an absent key cannot
        // pass as a correct one, not even in the rows that expect 0.
        EXPECT_EQ(Prefs().GetInt(c.key, 12345), c.value) << c.key;
    }
    Prefs().DeleteAll();
    // Floats are checked apart from the table, which reads integers. A score of 0 still stores the
    // time, and the fallback of -1 tells a missing key from a stored value.
    SaveData::SaveLevelData(level, 0, 12.5f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("LevelDataEp001Level001BestTime", -1.0f), 12.5f);
    SaveData::SaveLastSavedRotationValue(260.0f);
    EXPECT_FLOAT_EQ(Prefs().GetFloat("LastSavedRotationValue", -1.0f), 260.0f);
}

// Reads each value with nothing stored. Levels and episodes count as locked when their key is
// absent, so unlocking is what has to be written, and the coins start at 200 without a write.
TEST_F(SaveDataTest, AnEmptyStoreReadsTheDefaults) {
    const LevelDefinition& level = Level("Ep002Level003");
    LevelSaveData data = SaveData::GetLevelSaveData(level);
    EXPECT_EQ(data.StarsAchieved, 0);
    EXPECT_TRUE(data.Locked);
    EXPECT_EQ(data.BestTime, 0.0f) << "no racing result yet";
    EXPECT_EQ(data.BestScore, 0);
    EXPECT_TRUE(SaveData::GetEpisodeSaveData(EpisodeDefinitions::GetStoryEpisodeDefinition(Story::GymI)).Locked);
    EXPECT_FALSE(SaveData::IsMissionCompleted(level, level.Missions[0]));
    EXPECT_EQ(SaveData::GetSCAmount(), 200);
    EXPECT_EQ(SaveData::GetCurrentCharacterIndex(), 0);
    EXPECT_EQ(SaveData::GetLastSavedRotationValue(), 0.0f);
    EXPECT_EQ(SaveData::GetLevelPlayCount(), 0);
    EXPECT_FALSE(SaveData::IsSFXMuted() || SaveData::IsMusicMuted() || SaveData::HasLaunchedBefore() ||
                 SaveData::HasDashLevelCompleted() || SaveData::HasPlayedTutorial() ||
                 SaveData::HasChallengeTutorialShown() || SaveData::GetNeverShowCrossPromo() ||
                 SaveData::GetRateThisAppShown());
    EXPECT_EQ(SaveData::GetStarCount(), 0);
    // Each call adds one to the stored number, with an absent key counting as 0, so two calls give
    // 2.
    SaveData::SaveLevelPlayCount();
    SaveData::SaveLevelPlayCount();
    EXPECT_EQ(SaveData::GetLevelPlayCount(), 2);
}

// A stored flag is true only when it is exactly 1. The default passed to GetBool applies to an
// absent key and not to a strange value, so 2 and -1 read false even with a default of true.
TEST_F(SaveDataTest, AFlagHoldingAnythingButOneReadsFalseThroughBothOverloads) {
    const EpisodeDefinition& kitchen = EpisodeDefinitions::GetStoryEpisodeDefinition(Story::KitchenI);
    for (int stored : {2, -1}) {
        Prefs().SetInt("AudioSFXMuted", stored);
        // Episode locks default to true, which makes this key the telling case: a reader that fell
        // back to the default would report the episode as locked.
        Prefs().SetInt("EpisodeData厨房探险Locked", stored);
        EXPECT_FALSE(PrefsX::GetBool("AudioSFXMuted"));
        EXPECT_FALSE(PrefsX::GetBool("AudioSFXMuted", true));
        EXPECT_FALSE(SaveData::IsSFXMuted());
        EXPECT_FALSE(SaveData::GetEpisodeSaveData(kitchen).Locked) << "the locked default of true does not apply";
    }
    EXPECT_TRUE(PrefsX::GetBool("Absent", true));
    EXPECT_FALSE(PrefsX::GetBool("Absent", false));
}

TEST_F(SaveDataTest, RacingScoreAndTimeImproveIndependentlyAndEqualValuesAreNotWritten) {
    const LevelDefinition& race = Level("Racing001");
    // One finished race, followed by the bests expected in the store after it.
    struct Run {
        int score;
        float time;
        int bestScore;
        float bestTime;
    };
    // The rows build on each other. After the second run the bests are 6000 and 80 seconds; the
    // third, with 5000 in 70 seconds, improves the time and must leave the score at 6000.
    const Run runs[] = {
        {0, 80.0f, 0, 80.0f},      // the first result stores its time even with no score
        {6000, 95.0f, 6000, 80.0f},  // slower but a higher score: only the score
        {5000, 70.0f, 6000, 70.0f},  // faster but a lower score: only the time
        {6000, 70.0f, 6000, 70.0f},  // equal values
    };
    // The store is not wiped between runs, since each one is compared with the bests left by those
    // before it.
    for (const Run& r : runs) {
        SaveData::SaveLevelData(race, r.score, r.time);
        LevelSaveData data = SaveData::GetLevelSaveData(race);
        EXPECT_EQ(data.BestScore, r.bestScore) << r.score << " in " << r.time;
        EXPECT_FLOAT_EQ(data.BestTime, r.bestTime) << r.score << " in " << r.time;
    }
    // The results went to Racing001, so the neighbouring level must have no key of its own.
    EXPECT_FALSE(Prefs().HasKey("LevelDataRacing002BestTime"));
}

// Both missions are of type Physics and so share one key. Saving the wine bottles makes the beer
// bottles read as completed too, and the total counts missions and not keys, which gives 2.
TEST_F(SaveDataTest, TwoMissionsOfOneTypeShareTheirFlagAndCountTwoStars) {
    const LevelDefinition& level = Level("Ep008Level001");
    const MissionDefinition& wine = level.Missions[1];
    const MissionDefinition& beer = level.Missions[2];
    ASSERT_EQ(wine.SubType, MissionSubType::Physics_WineBottle);
    ASSERT_EQ(beer.SubType, MissionSubType::Physics_BeerBottle);
    SaveData::SaveLevelMissionCompleted(level, wine);
    EXPECT_TRUE(SaveData::IsMissionCompleted(level, beer));
    EXPECT_FALSE(SaveData::IsMissionCompleted(level, level.Missions[0]));
    EXPECT_EQ(SaveData::GetStarCount(), 2);

    // Stores 3 as the level's own star count. The total must stay at 2, because it is worked out
    // from the mission flags.
    SaveData::SaveLevelData(level, 3);  // the per-level star count is not what the total counts
    SaveData::SaveLevelMissionCompleted(Level("Racing001"), wine);  // nor flags of levels without missions
    EXPECT_EQ(SaveData::GetStarCount(), 2);
}

// Sets the flag of each mission in the story levels and expects one star per mission. Adding or
// removing a mission in the level definitions changes this total.
TEST_F(SaveDataTest, EveryMissionCompletedGivesTheMaximumOf132Stars) {
    for (const LevelDefinition* level : LevelDefinitions::GetStoryLevelsAsList())
        for (const MissionDefinition& m : level->Missions) SaveData::SaveLevelMissionCompleted(*level, m);
    EXPECT_EQ(SaveData::GetStarCount(), 132);
}

// Adds a library before each test, because the setup needs one to pick the first character. The
// default character comes first and is the one to be unlocked; the sponge has to stay locked.
class FirstLaunchTest : public test::ProgressFixture {
protected:
    FirstLaunchTest() {
        library = AddLibrary({Item("Character_Default", "小刷子"),
                              Item("Character_Sponge", "海绵", CharacterLibraryItem::UnlockType::SC)});
    }
    // The initializer runs before the constructor body, so it does not overwrite the library
    // assigned there.
    CharacterLibrary* library = nullptr;

    // The state the setup must leave behind, whether the store was new or had just been wiped: the
    // first story level, first story episode and first character are open, the rest is locked.
    void ExpectFreshInstall() {
        EXPECT_EQ(SaveData::GetSCAmount(), 200);
        for (const LevelDefinition* level : LevelDefinitions::GetAllLevelsAsList())
            EXPECT_EQ(SaveData::GetLevelSaveData(*level).Locked, level->Scene != "Ep001Level001") << level->Scene;
        // Recognises the first story episode by its address. This works because both loops go by
        // reference over the lists themselves; a copied element would have another address.
        for (const auto* list : {&EpisodeDefinitions::StoryEPDefs(), &EpisodeDefinitions::RacingEPDefs()})
            for (const EpisodeDefinition& ep : *list)
                EXPECT_EQ(SaveData::GetEpisodeSaveData(ep).Locked, &ep != &EpisodeDefinitions::StoryEPDefs()[0])
                    << ep.Name;
        EXPECT_TRUE(SaveData::IsCharacterUnlocked(library->Characters[0]));
        EXPECT_FALSE(SaveData::IsCharacterUnlocked(library->Characters[1]));
        EXPECT_EQ(CharacterLibrary::CurrentCharacter.Name(), "Character_Default");
        EXPECT_EQ(SaveData::GetCurrentCharacterIndex(), 0);
        EXPECT_FALSE(SaveData::IsSFXMuted());
        EXPECT_FALSE(SaveData::IsMusicMuted());
        EXPECT_TRUE(SaveData::HasLaunchedBefore());
    }
};

TEST_F(FirstLaunchTest, TheFirstLaunchSetupOfAFreshInstall) {
    // Starts from the wrong character on purpose, so the check for the default one passes only if
    // the setup really assigns it.
    CharacterLibrary::CurrentCharacter = quill::TemplateRef("Character_Sponge");
    SaveData::UnlockFirstAssets();
    ExpectFreshInstall();
}

// Changes values the setup would otherwise write, then runs it again. The launched flag stored by
// the first run must make the second one return without touching them.
TEST_F(FirstLaunchTest, ASecondRunChangesNothing) {
    SaveData::UnlockFirstAssets();
    SaveData::SetCurrentCharacterIndex(1);
    CharacterLibrary::CurrentCharacter = library->Characters[1].Character;
    // A stored 0 is not the same as an absent key, which would read as 200, so a player who has
    // spent everything must stay at 0.
    SaveData::SaveSCAmount(0);
    SaveData::SaveLevelLocked(Level("Ep001Level001"), true);  // as the developer tools can
    SaveData::UnlockFirstAssets();
    EXPECT_EQ(SaveData::GetCurrentCharacterIndex(), 1);
    EXPECT_EQ(CharacterLibrary::CurrentCharacter.Name(), "Character_Sponge");
    EXPECT_EQ(SaveData::GetSCAmount(), 0);
    EXPECT_TRUE(SaveData::GetLevelSaveData(Level("Ep001Level001")).Locked);
}

TEST_F(FirstLaunchTest, AfterAWipeTheNextSetupStartsAgain) {
    SaveData::UnlockFirstAssets();
    SaveData::SaveSCAmount(35);
    SaveData::SaveLevelLocked(Level("Ep001Level002"), false);
    // The wipe removes the launched flag along with the coins and locks, and that is what lets the
    // setup run a second time.
    Prefs().DeleteAll();
    SaveData::UnlockFirstAssets();
    ExpectFreshInstall();
}

// This fixture adds no library. The level is unlocked before the library is looked up, so that
// part is already stored when the setup stops, but the launched flag stays unset and the next call
// tries again.
TEST_F(SaveDataTest, WithoutALibraryTheSetupStaysIncompleteForTheNextBoot) {
    SaveData::UnlockFirstAssets();
    EXPECT_TRUE(Logged("Couldn't find CharacterLibrary instance!"));
    EXPECT_FALSE(SaveData::HasLaunchedBefore());
    EXPECT_FALSE(SaveData::GetLevelSaveData(Level("Ep001Level001")).Locked);
    // A library without characters is a separate failure with its own message, and it must leave
    // the launched flag unset as well.
    AddLibrary({});
    SaveData::UnlockFirstAssets();
    EXPECT_FALSE(SaveData::HasLaunchedBefore());
    EXPECT_TRUE(LoggedContaining("Couldn't find any character in the CharacterLibrary"));
}

// The shipped boot scene holds what the first-launch setup needs.
TEST_F(SaveDataTest, TheBootSceneOfTheContentRunsTheFirstLaunchSetup) {
    // Uses the real content folder as both the current library and the source of scenes, so the
    // objects placed in the boot scene do the setup and the test does not call it.
    quill::ContentLibrary content(QUILL_SOURCE_CONTENT_DIR);
    quill::ContentLibrary::SetCurrent(&content);
    runtime->SetSceneSource(&content);
    ASSERT_TRUE(runtime->LoadSceneNow("Init"));
    // Gives the boot scene 20 steps to run its setup and move on to the menu. A slower boot
    // sequence would need more.
    Step(20);
    EXPECT_EQ(runtime->ActiveScene().Name(), "MainMenu");
    EXPECT_TRUE(SaveData::HasLaunchedBefore());
    EXPECT_FALSE(SaveData::GetLevelSaveData(Level("Ep001Level001")).Locked);
    EXPECT_EQ(CharacterLibrary::CurrentCharacter.Name(), "Character_Default");
    EXPECT_TRUE(CharacterLibrary::Instance) << "persists into the menu";
    EXPECT_TRUE(ResourceManager::Instance) << "persists into the menu";
    EXPECT_EQ(ErrorCount(), 0);
    // The runtime was given a pointer to the local library, which is destroyed when this function
    // returns, while the fixture's members live on. Ending the runtime here keeps it from
    // outliving its scene source.
    runtime.reset();
}

}  // namespace
}  // namespace game
