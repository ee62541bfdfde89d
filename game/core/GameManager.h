// The level's game manager, as far as the progress subsystem needs it: the level being played, pointing into
// the level catalogue. The rest of the game manager comes with the level state machine.
#pragma once

namespace game {

class LevelDefinition;

class GameManager {
public:
    // The level picked for play, or nullptr (set by the menus before the level scene loads).
    static inline const LevelDefinition* CurrentLevel = nullptr;
};

}  // namespace game
