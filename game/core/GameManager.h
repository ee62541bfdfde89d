// The level's game manager: for now its static members, which outlive level scenes (the level being played, the
// mode, the pause flag, the level events and the play counters). The level state machine builds on them.
#pragma once

#include "engine/core/Event.h"

namespace game {

class LevelDefinition;

enum class GameState { WaitingForStart = 0, Ingame = 1, InCutscene = 2, LevelEnd = 3, WaitingForRevive = 4 };
enum class GameMode { Walking = 0, Racing = 1 };

class GameManager {
public:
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
};

}  // namespace game
