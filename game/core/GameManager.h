// The level's state machine: one play of a level from the scene load to its end. It owns the level state, the
// mode, the try counter, the play timer and the racing counters, and its transitions are called by the
// character, the goal, the camera and the race rules. One per level scene; the static members outlive it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/character/DeathCause.h"
#include "game/core/SingletonBehaviour.h"
#include "game/racing/Car.h"

namespace game {

class LevelDefinition;

enum class GameState { WaitingForStart = 0, Ingame = 1, InCutscene = 2, LevelEnd = 3, WaitingForRevive = 4 };
enum class GameMode { Walking = 0, Racing = 1 };

class GameManager : public SingletonBehaviour<GameManager> {
public:
    GameManager() { m_dontDestroyOnLoad = false; }

    // The level picked for play, or nullptr (set by the menus before the level scene loads).
    static inline const LevelDefinition* CurrentLevel = nullptr;
    // Set when a level scene is created.
    static inline ::game::GameMode GameMode = ::game::GameMode::Walking;
    // Set and cleared by the pause page; stops the play timer. Survives scene loads.
    static inline bool Paused = false;

    static inline quill::Event<> OnRevive;
    static inline quill::Event<> OnPointsAdded;
    static inline quill::Event<> OnLapAdded;

    // Level starts since launch, counted for the ad and cross-promotion rules (which reset them).
    static inline int GameplaysSinceLoadForSkippableAds = 0;
    static inline int GameplaysSinceLastCrossPromoSquare = 0;

    // How long the first touch waits before play starts, per mode.
    static constexpr double kWalkingStartDelay = 0.06;
    static constexpr double kRacingStartDelay = 3.0;
    // Deaths beyond this many tries go straight to the level end.
    static constexpr int kMaxTries = 4;

    ::game::GameState GameState = ::game::GameState::WaitingForStart;
    int TryCount = 1;        // 1 at level start, one more per revive
    float PlayTimer = 0.0f;  // real seconds spent in Ingame, not paused
    int Lap = 0;
    int Points = 0;
    std::vector<quill::Ref<Car>> Cars;  // every car of a racing level, sorted by progress during the race
    bool GameStarted = false;

    // The running level's state; WaitingForStart (a level's first state) when no level is running.
    static ::game::GameState CurrentState();
    // Whether a level is running and in play (Ingame).
    static bool IsPlaying() { return CurrentState() == ::game::GameState::Ingame; }
    static bool IsRacing() { return GameMode == ::game::GameMode::Racing; }

    // Every change of state is traced.
    void SetGameState(::game::GameState state);
    static std::string StateName(::game::GameState state);
    void StartCutscene();
    void EndCutscene();
    void StartGame();
    void OnLevelFailed(DeathCause cause);
    void Revive();
    void OnLevelCompleted();
    void AddPoints(int points);
    void AddLap();
    // Sorts Cars by total progress, largest first, and tells each car its place from 0.
    void UpdateRankings();

protected:
    void OnRegistered() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine SwitchToIngameAfter(double seconds);
    quill::Routine RankUpdate();
    void OnInputDown();

    quill::RoutineHandle m_rankUpdateRoutine{};
    quill::Connection m_downConnection;
};

}  // namespace game
