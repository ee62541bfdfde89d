/*
 * Polls letter keys once a frame and turns them into test actions that work through the level's
 * own managers and save data. The actions are also registered as named operations, and called that
 * way they skip the platform check, which sits in OnUpdate alone. Managers are looked up at the
 * moment of use through Find, so callers must expect nullptr.
 */
#include "game/core/CommonShortcutKeys.h"

#include <algorithm>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "game/core/GameManager.h"
#include "game/core/SceneController.h"
#include "game/progress/EpisodeDefinitions.h"
#include "game/progress/LevelData.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionDefinition.h"
#include "game/progress/MissionManager.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CommonShortcutKeys>("CommonShortcutKeys", [](auto& t) {
    t.Operation("FinishLevel", &CommonShortcutKeys::FinishLevel);
    t.Operation("FinishLevelWithThreeStars", &CommonShortcutKeys::FinishLevelWithThreeStars);
    t.Operation("FailLevel", &CommonShortcutKeys::FailLevel);
    t.Operation("UnlockAllLevels", &CommonShortcutKeys::UnlockAllLevels);
    t.Operation("UnlockFirst5Levels", &CommonShortcutKeys::UnlockFirst5Levels);
});

// T needs a static Get() that returns a pointer; `what` only serves the log message.
template <class T>
T* Find(const char* what) {
    T* found = T::Get();
    if (!found) quill::Log::Error(std::string("Couldn't find ") + what + "!");
    return found;
}
}  // namespace

bool CommonShortcutKeys::KeysActive() { return quill::Application::Platform() == quill::PlatformKind::Editor; }

// The checks are independent, so keys pressed in the same frame all act, in the order written: K
// with R wipes the store before the scene is loaded again.
void CommonShortcutKeys::OnUpdate() {
    if (!KeysActive()) return;
    using quill::Input;
    if (Input::KeyWentDown("K")) quill::Preferences::Current().DeleteAll();
    if (Input::KeyWentDown("R")) GetRuntime().LoadScene(GetRuntime().ActiveScene().Name());
    if (Input::KeyWentDown("C")) FinishLevel();
    // Held, not pressed: progress is reported again in each frame, so one second at 60 frames a
    // second adds about 60 units to a mission that stays current.
    if (Input::KeyHeld("A")) FinishLevelWithThreeStars();
    if (Input::KeyWentDown("F")) FailLevel();
    if (Input::KeyHeld("T")) quill::Time::SetTimeScale(kFastTimeScale);
    if (Input::KeyWentUp("T")) {
        // Releasing T returns to the level's own scale, the one GameManager applies at its first
        // frame, and to 1.0 without level data.
        const LevelData* level = Find<LevelData>("Level Data");
        quill::Time::SetTimeScale(level ? level->TimeScale : 1.0);
    }
    if (Input::KeyWentDown("Q")) UnlockAllLevels();
    if (Input::KeyWentDown("V")) UnlockFirst5Levels();
}

void CommonShortcutKeys::FinishLevel() {
    // Progress comes first because OnLevelCompleted may save the stars. The two lookups are
    // independent: without a mission manager the level still completes.
    if (MissionManager* missions = Find<MissionManager>("Mission Manager"))
        missions->ReportProgress(MissionDefinition(MissionType::FinishLevel, MissionSubType::None, 1, 1.0f), 1);
    if (GameManager* gm = Find<GameManager>("Game Manager")) gm->OnLevelCompleted();
}

void CommonShortcutKeys::FinishLevelWithThreeStars() {
    MissionManager* missions = Find<MissionManager>("Mission Manager");
    if (!missions) return;
    // The missions are copied before reporting, so the loop does not walk the manager's list while
    // ReportProgress may be changing it.
    std::vector<MissionDefinition> current;
    for (const MissionManager::MissionPair& pair : missions->CurrentMissions()) current.push_back(pair.CurrentMission);
    for (const MissionDefinition& mission : current) missions->ReportProgress(mission, 1);
}

void CommonShortcutKeys::FailLevel() {
    GameManager* gm = Find<GameManager>("Game Manager");
    if (!gm) return;
    // A level that has ended, or waits for a revive, can't be failed again.
    const GameState state = gm->GameState;
    // OnLevelFailed does not look at the state itself, so this test is what keeps LevelEnd and
    // WaitingForRevive from being overwritten.
    if (state == GameState::WaitingForStart || state == GameState::InCutscene || state == GameState::Ingame)
        gm->OnLevelFailed(DeathCause::NotOnGround);
}

void CommonShortcutKeys::UnlockAllLevels() {
    // The locks are stored before the restart, so the scene that comes up finds them open.
    for (const EpisodeDefinition& ep : EpisodeDefinitions::StoryEPDefs()) SaveData::SaveEpisodeLocked(ep, false);
    for (const EpisodeDefinition& ep : EpisodeDefinitions::RacingEPDefs()) SaveData::SaveEpisodeLocked(ep, false);
    for (const LevelDefinition* level : LevelDefinitions::LevelDefinitionsDict()) SaveData::SaveLevelLocked(*level, false);
    SceneController::RestartWithoutLoadingScreen();
}

void CommonShortcutKeys::UnlockFirst5Levels() {
    const std::vector<const LevelDefinition*> levels = LevelDefinitions::GetAllLevelsAsList();
    // The bound is clamped to the catalogue: 40 levels unlock indices 0 to 4, three levels unlock
    // 0 to 2.
    for (size_t i = 0; i < std::min<size_t>(5, levels.size()); ++i) SaveData::SaveLevelLocked(*levels[i], false);
}

}  // namespace game
