/*
 * Drives one level from waiting through play and cutscenes to a revive offer or the end, and
 * passes each step on to the UI, missions, save data and cars. A touch reaches StartGame through
 * OnInputDown, and a delayed routine then sets Ingame; later calls from outside lead to
 * OnLevelFailed, Revive or OnLevelCompleted. Walking and racing share these methods and branch on
 * the static GameMode, which OnRegistered derives from the scene. State changes in this class go
 * through SetGameState, which keeps the trace complete.
 */
#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/character/PlayerCharacter.h"
#include "game/character/UserInput.h"
#include "game/core/DelayAction.h"
#include "game/core/LevelHooks.h"
#include "game/progress/LevelData.h"
#include "game/progress/LevelDefinition.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"
#include "game/progress/RacingLevelData.h"
#include "game/progress/SaveData.h"
#include "game/racing/AICar.h"
#include "game/racing/PlayerCar.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/ShareToServices.h"

namespace game {

namespace {
// The state names are registered together with the component because StateName looks them up for
// the trace; a new state needs an entry here.
const bool kRegistered = [] {
    quill::RegisterEnum<::game::GameState>({{"WaitingForStart", GameState::WaitingForStart},
                                            {"Ingame", GameState::Ingame},
                                            {"InCutscene", GameState::InCutscene},
                                            {"LevelEnd", GameState::LevelEnd},
                                            {"WaitingForRevive", GameState::WaitingForRevive}});
    return quill::TypeRegistry::Register<GameManager>("GameManager", [](auto& t) {
        t.Field("m_dontDestroyOnLoad", &GameManager::m_dontDestroyOnLoad);
        t.Operation("StartCutscene", &GameManager::StartCutscene);
        t.Operation("EndCutscene", &GameManager::EndCutscene);
        t.Operation("OnLevelCompleted", &GameManager::OnLevelCompleted);
        t.Operation("Revive", &GameManager::Revive);
        t.Operation("AddLap", &GameManager::AddLap);
        t.Operation("AddPoints", &GameManager::AddPoints);
    });
}();

void TakeScreenshot() {
    if (ShareToServices* share = ShareToServices::Get()) share->TakeScreenshot();
}
}  // namespace

::game::GameState GameManager::CurrentState() {
    const GameManager* gm = Instance.Get();
    return gm ? gm->GameState : GameState::WaitingForStart;
}

std::string GameManager::StateName(::game::GameState state) { return quill::EnumName(state); }

void GameManager::SetGameState(::game::GameState state) {
    // Setting the present state again adds no trace entry, but the caller's other effects still
    // run.
    if (state == GameState) return;
    GameState = state;
    quill::Trace::Emit("state", {{"state", StateName(state)}});
}

void GameManager::OnRegistered() {
    GameMode = GetRuntime().FindFirst<PlayerCar>(true) ? GameMode::Racing : GameMode::Walking;
}

// OnDown is static and outlives the level, so the subscription has to end with the component.
void GameManager::OnEnable() { m_downConnection = UserInput::OnDown.Subscribe(this, &GameManager::OnInputDown); }

void GameManager::OnDisable() { m_downConnection.Disconnect(); }

void GameManager::OnInputDown() {
    if (GameState == GameState::WaitingForStart) StartGame();
}

void GameManager::OnFirstFrame() {
    AnalyticsManager::ReportCustomEvent("LevelStart" + GetRuntime().ActiveScene().Name());

    TryCount = 1;
    ++GameplaysSinceLoadForSkippableAds;
    ++GameplaysSinceLastCrossPromoSquare;

    if (IsRacing()) {
        // Boot switches multi-touch off for the game; a race needs it back on.
        quill::Input::SetMultiTouchEnabled(true);
        if (PlayerCar* car = GetRuntime().FindFirst<PlayerCar>()) car->Initialize();
        Cars.clear();
        for (Car* car : GetRuntime().FindAll<Car>()) Cars.emplace_back(car);
        Lap = 0;
        // Only logged: AddLap falls back to 3 laps without this data.
        if (!RacingLevelData::Instance.Get()) quill::Log::Error("Couldn't find RacingLevelData: the race uses its defaults");
    }

    if (PlayerCharacter* player = PlayerCharacter::Get()) player->Initialize();
    SaveData::SaveLevelPlayCount();
    IngameUIHooks::OnStartIntro.Call();
    if (LevelData* data = LevelData::Get()) quill::Time::SetTimeScale(data->TimeScale);
    // Within this class, only EndCutscene turns touch on again.
    UserInput::SetTouchEnabled(false);
}

void GameManager::OnUpdate() {
    // Real time, so the level's time scale does not stretch the result: ten real seconds count as
    // ten at any scale.
    if (GameState == GameState::Ingame && !Paused) PlayTimer += static_cast<float>(quill::Time::UnscaledDeltaTime());
    // Developer shortcut, present in every build: Y completes the level.
    static const quill::KeyCode kCompleteKey = quill::KeyCode::Of("Y");
    if (quill::Input::KeyWentDown(kCompleteKey)) OnLevelCompleted();
}

quill::Routine GameManager::SwitchToIngameAfter(double seconds) {
    co_await quill::Seconds{seconds};
    // A level completed during the wait stays completed.
    if (GameState == GameState::LevelEnd) co_return;
    SetGameState(GameState::Ingame);
}

quill::Routine GameManager::RankUpdate() {
    // Has no end of its own; OnLevelCompleted stops it through m_rankUpdateRoutine.
    while (true) {
        UpdateRankings();
        co_await quill::NextFrame{};
    }
}

void GameManager::StartGame() {
    if (IsRacing()) {
        // The state stays WaitingForStart during the 3 s delay, so further touches still arrive
        // here; the flag keeps them from starting the race routines twice.
        if (GameStarted) return;
        StartRoutine(SwitchToIngameAfter(kRacingStartDelay));
        // The car is held by Ref because it may be destroyed during the delay. Its start uses the
        // same delay as the switch to Ingame, while the AI cars are told at once.
        quill::Ref<PlayerCar> car(GetRuntime().FindFirst<PlayerCar>());
        StartRoutine(DelayAction([car] {
            if (PlayerCar* c = car.Get()) c->OnGameStart();
        }, kRacingStartDelay));
        for (AICar* ai : GetRuntime().FindAll<AICar>()) ai->StartRace();
        m_rankUpdateRoutine = StartRoutine(RankUpdate());
    } else {
        StartRoutine(SwitchToIngameAfter(kWalkingStartDelay));
        if (PlayerCharacter* player = PlayerCharacter::Get()) player->OnGameStart();
    }
    IngameUIHooks::OnStartGame.Call();
    GameStarted = true;
}

void GameManager::UpdateRankings() {
    // Cars destroyed with their objects drop out of the race.
    std::erase_if(Cars, [](const quill::Ref<Car>& c) { return !c.Get(); });
    // Dead cars must be gone by now, since the comparison dereferences without a test. A stable
    // sort keeps tied cars from swapping places between frames: progress 2.0, 3.5, 2.0 gives
    // places 1, 0, 2.
    std::stable_sort(Cars.begin(), Cars.end(), [](const quill::Ref<Car>& a, const quill::Ref<Car>& b) {
        return a.Get()->TotalProgress() > b.Get()->TotalProgress();
    });
    for (size_t i = 0; i < Cars.size(); ++i) Cars[i].Get()->SetRanking(static_cast<int>(i));
}

void GameManager::OnLevelFailed(DeathCause cause) {
    // Requested before the hook below lets the UI react to the death.
    TakeScreenshot();
    // Stars earned before the death are saved at once, whether or not a revive follows.
    if (!IsRacing() && CurrentLevel)
        if (MissionManager* missions = MissionManager::Get()) missions->SaveStars();
    SetGameState(GameState::WaitingForRevive);
    quill::Trace::Emit("death", {{"cause", DeathCauseName(cause)}});
    IngameUIHooks::OnLevelFailed.Call(cause);
}

void GameManager::Revive() {
    // Ignores calls outside the revive offer. The count rises before the character and the
    // OnRevive subscribers run, so they see the new try: 2 after the first revive. The state is
    // not changed here.
    if (GameState != GameState::WaitingForRevive) return;
    ++TryCount;
    if (PlayerCharacter* player = PlayerCharacter::Get()) player->Revive();
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlaySFX(audio->GenericUIAudioClips.OnRevive);
    OnRevive.Raise();
}

void GameManager::OnLevelCompleted() {
    TakeScreenshot();
    SetGameState(GameState::LevelEnd);

    if (IsRacing()) {
        PlayerCar* car = GetRuntime().FindFirst<PlayerCar>();
        // The race figures go out before the OnLevelCompleted hook at the end, so the UI has them
        // by then.
        if (car) IngameUIHooks::SetFinalRacingStats.Call(PlayTimer, car->Rank, Points);
        if (car) car->OnGameOver();
        // From here the order of Cars and the places given out stay fixed.
        StopRoutine(m_rankUpdateRoutine);
    } else {
        const LevelDefinition* next = LevelDefinitions::GetNextLevel();
        if (next) {
            // The lock has to be read before the next line clears it; afterwards the level would
            // look as if it had been open already.
            MenuHooks::NextLevelWasUnlockedAlready = !SaveData::GetLevelSaveData(*next).Locked;
            SaveData::SaveLevelLocked(*next, false);
            // The test is on the level being unlocked, not the one just played: index 6 stores
            // nothing, 7 and above do.
            if (next->Index >= 7) SaveData::SaveDashLevelCompleted();
        }
        // Written even when there is no next level, so the menus get nullptr and not a value left
        // from an earlier level.
        MenuHooks::NextLevel = next;
        if (CurrentLevel)
            if (MissionManager* missions = MissionManager::Get()) missions->SaveStars();
    }
    nlohmann::ordered_json completed{{"scene", GetRuntime().ActiveScene().Name()}};
    // Read after SaveStars above, so the trace carries the stars of this play.
    if (CurrentLevel) completed["stars"] = SaveData::GetLevelSaveData(*CurrentLevel).StarsAchieved;
    quill::Trace::Emit("level_completed", completed);
    IngameUIHooks::OnLevelCompleted.Call();
}

void GameManager::AddPoints(int points) {
    // The total is updated before the event is raised, so subscribers read the new sum.
    Points += points;
    quill::Trace::Emit("points", {{"points", points}, {"total", Points}});
    OnPointsAdded.Raise();
}

void GameManager::AddLap() {
    ++Lap;
    quill::Trace::Emit("lap", {{"lap", Lap}});
    OnLapAdded.Raise();
    const RacingLevelData* data = RacingLevelData::Instance.Get();
    // The count is raised first and must exceed the limit: with 3 laps the first three calls go on
    // racing and the fourth completes the level.
    if (Lap > (data ? data->Laps : 3)) OnLevelCompleted();
}

void GameManager::StartCutscene() {
    UserInput::SetTouchEnabled(false);
    SetGameState(GameState::InCutscene);
}

void GameManager::EndCutscene() {
    UserInput::SetTouchEnabled(true);
    const CameraManager* camera = CameraManager::Instance.Get();
    // An introduction leads back to waiting for the first touch, which is why touch is enabled
    // above; a cutscene in mid-level returns straight to play.
    if (camera && camera->LevelIntroduction) {
        SetGameState(GameState::WaitingForStart);
        IngameUIHooks::OnStartPrewarm.Call();
    } else {
        SetGameState(GameState::Ingame);
    }
}

}  // namespace game
