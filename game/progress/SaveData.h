// Every piece of progress and every setting kept between launches, as a static facade over the preferences
// store: no cache, every read goes to the store and every write straight into it. Keys are composed from the
// fixed parts below and the catalogues' scene names, episode titles and character template names.
#pragma once

#include <string>

namespace game {

class EpisodeDefinition;
class LevelDefinition;
class MissionDefinition;
struct CharacterLibraryItem;

// Snapshots made fresh on every read, not tied to the store afterwards.
struct EpisodeSaveData {
    bool Locked = true;
};

struct LevelSaveData {
    int StarsAchieved = 0;
    bool Locked = true;
    float BestTime = 0.0f;  // seconds; 0 or less: none yet
    int BestScore = 0;
};

class SaveData {
public:
    // Key parts.
    static inline const std::string m_characterPrefix = "Character";
    static inline const std::string m_unlockedSuffix = "Unlocked";
    static inline const std::string m_currentCharacterID = "CurrentCharacterIndex";
    static inline const std::string m_levelDataPrefix = "LevelData";
    static inline const std::string m_episodeDataPrefix = "EpisodeData";
    static inline const std::string m_missionPrefix = "Mission";
    static inline const std::string m_lockedPrefix = "Locked";
    static inline const std::string m_completedSuffix = "Completed";
    static inline const std::string m_starCountSuffix = "StarCount";
    static inline const std::string m_bestScoreSuffix = "BestScore";
    static inline const std::string m_bestTimeSuffix = "BestTime";

    // Fixed keys.
    static inline const std::string HasLaunchedGameBeforeKey = "HasLaunchedGameBefore";
    static inline const std::string AudioSFXMutedKey = "AudioSFXMuted";
    static inline const std::string AudioMusicMutedKey = "AudioMusicMuted";
    static inline const std::string CoinAmountKey = "CoinAmount";
    static inline const std::string DashLevelCompletedKey = "DashLevelCompleted";
    static inline const std::string LastSelectedEpisodeKey = "LastSelectedEpisode";
    static inline const std::string LastSavedRotationValueKey = "LastSavedRotationValue";
    static inline const std::string LevelPlayCountKey = "LevelPlayCount";
    static inline const std::string TutorialPlayedKey = "TutorialPlayed";
    static inline const std::string ChallengeTutorialShownKey = "ChallengeTutorialShown";
    static inline const std::string NeverShowCrossPromoKey = "NeverShowCrossPromo";
    static inline const std::string RateThisAppShownKey = "RateThisAppShown";
    // The player's game-service choice, stored as the text "true" or "false" (the key's spelling is kept).
    static inline const std::string AuthenticationChoiceKey = "AuthenticationChoise";

    // Composed keys.
    static std::string LevelKey(const LevelDefinition& lDef, const std::string& suffix);
    static std::string MissionKey(const LevelDefinition& lDef, const MissionDefinition& mDef);
    static std::string EpisodeLockedKey(const EpisodeDefinition& epDef);
    static std::string CharacterUnlockedKey(const CharacterLibraryItem& cli);

    // Flags and settings.
    static void SetHasLaunchedBefore();
    static bool HasLaunchedBefore();
    static void SetSFXMuted(bool muted);
    static bool IsSFXMuted();
    static void SetMusicMuted(bool muted);
    static bool IsMusicMuted();
    static void SetPlayedTutorial();
    static bool HasPlayedTutorial();
    static void SetChallengeTutorialShown();
    static bool HasChallengeTutorialShown();
    static void SaveDashLevelCompleted();
    static bool HasDashLevelCompleted();
    static void SaveNeverShowCrossPromo();
    static bool GetNeverShowCrossPromo();
    static void SaveRateThisAppShown();
    static bool GetRateThisAppShown();
    static void SaveAuthenticationChoice(bool signIn);
    static void SaveLevelPlayCount();  // one more level start
    static int GetLevelPlayCount();
    static void SaveLastSelectedEpisode(int ep);
    static int GetLastSelectedEpisode();
    static void SaveLastSavedRotationValue(float value);
    static float GetLastSavedRotationValue();

    // Currency (the wallet keeps it non-negative; this stores whatever it is given).
    static void SaveSCAmount(int amount);
    static int GetSCAmount();  // 200 when absent

    // Characters.
    static void UnlockCharacter(const CharacterLibraryItem& cli);
    static bool IsCharacterUnlocked(const CharacterLibraryItem& cli);
    static void SetCurrentCharacterIndex(int index);
    static int GetCurrentCharacterIndex();

    // Levels, episodes and missions.
    static void SaveEpisodeLocked(const EpisodeDefinition& epDef, bool locked);
    static EpisodeSaveData GetEpisodeSaveData(const EpisodeDefinition& epDef);
    static void SaveLevelLocked(const LevelDefinition& lDef, bool locked);
    // Stores the star count as given; the caller decides whether it is an improvement.
    static void SaveLevelData(const LevelDefinition& lDef, int starCount);
    // Racing results: the score and the time are each stored only when they beat the stored best.
    static void SaveLevelData(const LevelDefinition& lDef, int score, float time);
    // One flag per mission type in a level: two missions of one type share it.
    static void SaveLevelMissionCompleted(const LevelDefinition& lDef, const MissionDefinition& mDef);
    static bool IsMissionCompleted(const LevelDefinition& lDef, const MissionDefinition& mDef);
    static LevelSaveData GetLevelSaveData(const LevelDefinition& lDef);
    // Completed mission flags over the story levels in catalogue order.
    static int GetStarCount();

    // First-launch setup: unlocks the first level, the first story episode and the first library character,
    // once. Expects the CharacterLibrary singleton with at least one entry.
    static void UnlockFirstAssets();
};

}  // namespace game
