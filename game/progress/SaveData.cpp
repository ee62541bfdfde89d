/*
 * Translates progress and settings into keys and plain values of the preferences store. Level,
 * episode, mission and character entries get keys built by the four key functions, which readers
 * and writers share so that both reach the same entry. Flags pass through PrefsX, numbers go to
 * the store directly, and the default given on each read decides what a new player sees.
 * UnlockFirstAssets ties these together at boot to give a new player something to play.
 */
#include "game/progress/SaveData.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/core/Constants.h"
#include "game/progress/CharacterLibrary.h"
#include "game/progress/CharacterLibraryItem.h"
#include "game/progress/EpisodeDefinitions.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/PrefsX.h"

namespace game {
namespace {

quill::Preferences& Store() { return quill::Preferences::Current(); }

}  // namespace

// A Scene of "Ep001Level001" with the best-score suffix gives "LevelDataEp001Level001BestScore".
// Renaming a scene, or changing a key part, leaves progress saved under the old key unreachable.
std::string SaveData::LevelKey(const LevelDefinition& lDef, const std::string& suffix) {
    return m_levelDataPrefix + lDef.Scene + suffix;
}

// Only the mission's Type enters the key, so subtype and count make no difference to which flag is
// read or written.
std::string SaveData::MissionKey(const LevelDefinition& lDef, const MissionDefinition& mDef) {
    return m_levelDataPrefix + lDef.Scene + m_missionPrefix + MissionTypeName(mDef.Type) + m_completedSuffix;
}

// An episode named "Kitchen" gives "EpisodeDataKitchenLocked"; despite its name, m_lockedPrefix
// goes at the end, here and in level keys.
std::string SaveData::EpisodeLockedKey(const EpisodeDefinition& epDef) {
    return m_episodeDataPrefix + epDef.Name + m_lockedPrefix;
}

std::string SaveData::CharacterUnlockedKey(const CharacterLibraryItem& cli) {
    return m_characterPrefix + cli.Character.Name() + m_unlockedSuffix;
}

// --- flags and settings ---

void SaveData::SetHasLaunchedBefore() { PrefsX::SetBool(HasLaunchedGameBeforeKey, true); }
// An absent flag reads as false, which is the right answer before the first launch. Setters
// without a parameter, like the one for this flag, write only true, so none of them can turn its
// flag off again.
bool SaveData::HasLaunchedBefore() { return PrefsX::GetBool(HasLaunchedGameBeforeKey); }
void SaveData::SetSFXMuted(bool muted) { PrefsX::SetBool(AudioSFXMutedKey, muted); }
// Absent reads as not muted, so sound effects, and music likewise, start switched on.
bool SaveData::IsSFXMuted() { return PrefsX::GetBool(AudioSFXMutedKey); }
void SaveData::SetMusicMuted(bool muted) { PrefsX::SetBool(AudioMusicMutedKey, muted); }
bool SaveData::IsMusicMuted() { return PrefsX::GetBool(AudioMusicMutedKey); }
void SaveData::SetPlayedTutorial() { PrefsX::SetBool(TutorialPlayedKey, true); }
bool SaveData::HasPlayedTutorial() { return PrefsX::GetBool(TutorialPlayedKey); }
void SaveData::SetChallengeTutorialShown() { PrefsX::SetBool(ChallengeTutorialShownKey, true); }
bool SaveData::HasChallengeTutorialShown() { return PrefsX::GetBool(ChallengeTutorialShownKey); }
void SaveData::SaveDashLevelCompleted() { PrefsX::SetBool(DashLevelCompletedKey, true); }
bool SaveData::HasDashLevelCompleted() { return PrefsX::GetBool(DashLevelCompletedKey); }
void SaveData::SaveNeverShowCrossPromo() { PrefsX::SetBool(NeverShowCrossPromoKey, true); }
bool SaveData::GetNeverShowCrossPromo() { return PrefsX::GetBool(NeverShowCrossPromoKey); }
void SaveData::SaveRateThisAppShown() { PrefsX::SetBool(RateThisAppShownKey, true); }
bool SaveData::GetRateThisAppShown() { return PrefsX::GetBool(RateThisAppShownKey); }
void SaveData::SaveAuthenticationChoice(bool signIn) {
    quill::Preferences::Current().SetString(AuthenticationChoiceKey, signIn ? "true" : "false");
}

// Reads the count and writes it back plus one; the first call finds nothing, starts from 0 and
// stores 1.
void SaveData::SaveLevelPlayCount() { Store().SetInt(LevelPlayCountKey, Store().GetInt(LevelPlayCountKey, 0) + 1); }
int SaveData::GetLevelPlayCount() { return Store().GetInt(LevelPlayCountKey, 0); }
void SaveData::SaveLastSelectedEpisode(int ep) { Store().SetInt(LastSelectedEpisodeKey, ep); }
int SaveData::GetLastSelectedEpisode() { return Store().GetInt(LastSelectedEpisodeKey, 0); }
void SaveData::SaveLastSavedRotationValue(float value) { Store().SetFloat(LastSavedRotationValueKey, value); }
float SaveData::GetLastSavedRotationValue() { return Store().GetFloat(LastSavedRotationValueKey, 0.0f); }

// --- currency ---

void SaveData::SaveSCAmount(int amount) { Store().SetInt(CoinAmountKey, amount); }
// The starting balance is only a read default: it isn't written until the first change, so until
// then a different StartSCAmount would show up as a different balance.
int SaveData::GetSCAmount() { return Store().GetInt(CoinAmountKey, Constants::StartSCAmount); }

// --- characters ---

void SaveData::UnlockCharacter(const CharacterLibraryItem& cli) { PrefsX::SetBool(CharacterUnlockedKey(cli), true); }
bool SaveData::IsCharacterUnlocked(const CharacterLibraryItem& cli) { return PrefsX::GetBool(CharacterUnlockedKey(cli)); }
void SaveData::SetCurrentCharacterIndex(int index) { Store().SetInt(m_currentCharacterID, index); }
int SaveData::GetCurrentCharacterIndex() { return Store().GetInt(m_currentCharacterID, 0); }

// --- levels, episodes, missions ---

void SaveData::SaveEpisodeLocked(const EpisodeDefinition& epDef, bool locked) {
    PrefsX::SetBool(EpisodeLockedKey(epDef), locked);
}

// The default of true matters: an episode with no entry must read as locked, whereas the
// one-argument GetBool would report it as unlocked.
EpisodeSaveData SaveData::GetEpisodeSaveData(const EpisodeDefinition& epDef) {
    return EpisodeSaveData{PrefsX::GetBool(EpisodeLockedKey(epDef), true)};
}

void SaveData::SaveLevelLocked(const LevelDefinition& lDef, bool locked) {
    PrefsX::SetBool(LevelKey(lDef, m_lockedPrefix), locked);
}

void SaveData::SaveLevelData(const LevelDefinition& lDef, int starCount) {
    Store().SetInt(LevelKey(lDef, m_starCountSuffix), starCount);
}

// Score and time are judged separately, so one race may improve either, both or neither, and the
// two bests can come from different races.
void SaveData::SaveLevelData(const LevelDefinition& lDef, int score, float time) {
    const std::string scoreKey = LevelKey(lDef, m_bestScoreSuffix);
    const std::string timeKey = LevelKey(lDef, m_bestTimeSuffix);
    int bestScore = Store().GetInt(scoreKey, 0);
    // Infinity stands for "no time yet", so the first valid time beats it. After 62.5 is stored,
    // 70 is ignored and 58 replaces it.
    float bestTime = Store().GetFloat(timeKey, std::numeric_limits<float>::infinity());
    // A time of 0 or less (or not finite) means "none": never stored, and a stored one counts as absent, so a race
    // finished before it started can't block every later best time.
    auto isTime = [](float t) { return std::isfinite(t) && t > 0.0f; };
    // Without this reset a stored 0 would be smaller than every valid time and no result could
    // replace it.
    if (!isTime(bestTime)) bestTime = std::numeric_limits<float>::infinity();
    if (score > bestScore) Store().SetInt(scoreKey, score);
    if (isTime(time) && time < bestTime) Store().SetFloat(timeKey, time);
}

void SaveData::SaveLevelMissionCompleted(const LevelDefinition& lDef, const MissionDefinition& mDef) {
    PrefsX::SetBool(MissionKey(lDef, mDef), true);
}

bool SaveData::IsMissionCompleted(const LevelDefinition& lDef, const MissionDefinition& mDef) {
    return PrefsX::GetBool(MissionKey(lDef, mDef));
}

// Defaults describe a level never played: no stars, locked, no best time, score 0. BestTime is
// passed on as stored, so callers must treat 0 or less as none.
LevelSaveData SaveData::GetLevelSaveData(const LevelDefinition& lDef) {
    LevelSaveData data;
    data.StarsAchieved = Store().GetInt(LevelKey(lDef, m_starCountSuffix), 0);
    data.Locked = PrefsX::GetBool(LevelKey(lDef, m_lockedPrefix), true);
    data.BestTime = Store().GetFloat(LevelKey(lDef, m_bestTimeSuffix), 0.0f);
    data.BestScore = Store().GetInt(LevelKey(lDef, m_bestScoreSuffix), 0);
    return data;
}

// Counts completed mission flags, not the star counts stored by SaveLevelData: a level with three
// missions of different types, two of them completed, adds 2.
int SaveData::GetStarCount() {
    int stars = 0;
    for (const LevelDefinition* level : LevelDefinitions::GetStoryLevelsAsList())
        for (const MissionDefinition& mission : level->Missions)
            if (IsMissionCompleted(*level, mission)) ++stars;
    return stars;
}

// --- first launch ---

void SaveData::UnlockFirstAssets() {
    // The launch flag guards the whole setup, so later boots don't reset the player's chosen
    // character to the first one.
    if (HasLaunchedBefore()) return;
    // The level key uses only the Scene, so a definition made on the spot reaches the same entry
    // as a catalogue one with that scene. This and the episode write can be repeated without harm
    // when an earlier setup stopped halfway.
    SaveLevelLocked(LevelDefinition("Ep001Level001"), false);
    SaveEpisodeLocked(EpisodeDefinitions::GetStoryEpisodeDefinition(EpisodeDefinitions::StoryEpisodeID::KitchenI),
                      false);

    CharacterLibrary* library = CharacterLibrary::Get();  // logs when the boot scene lacks it
    if (!library) return;  // the setup stays incomplete and runs again at the next boot
    if (library->Characters.empty()) {
        quill::Log::Error("Couldn't find any character in the CharacterLibrary; the first character stays locked");
        return;
    }
    // The unlock, the current character and the stored index must all mean the same entry; index 0
    // matches front().
    const CharacterLibraryItem& first = library->Characters.front();
    UnlockCharacter(first);
    CharacterLibrary::SetCurrentCharacter(first.Character);
    SetCurrentCharacterIndex(0);

    // Must stay last: set any earlier, it would make a setup that returned early count as done,
    // and the first character would stay locked for good.
    SetHasLaunchedBefore();
}

}  // namespace game
