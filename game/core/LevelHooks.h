// Calls the level's state machine and the walking character make into the in-level pages and the menus.
// Those systems set the hooks while they exist; an empty hook does nothing, so a level without its pages still
// plays (the fail sequence then stops at WaitingForRevive until something calls Revive or loads a scene).
#pragma once

#include <functional>

#include "game/character/DeathCause.h"

namespace quill {
class PixelBuffer;
}

namespace game {

class LevelDefinition;

// Filled by the in-level UI manager.
struct IngameUIHooks {
    static inline std::function<void()> OnStartIntro;    // level scene started: hide the start prompt
    static inline std::function<void()> OnStartPrewarm;  // introduction over: show the start prompt / countdown
    static inline std::function<void()> OnStartGame;     // first touch
    static inline std::function<void(DeathCause)> OnLevelFailed;  // runs the fail sequence (revive page or end)
    static inline std::function<void()> OnLevelCompleted;
    static inline std::function<void(float time, int rank, int points)> SetFinalRacingStats;
    static inline std::function<void()> HideDashTutorial;  // the first dash hides its hint
    // The level end's screenshot, for the level-end page (the picture lives as long as its buffer's owner).
    static inline std::function<void(const quill::PixelBuffer&)> SetScreenshot;
    // A camera sequence starts / ends: the cutscene bars slide in / out when `letterbox` is set.
    static inline std::function<void(bool letterbox)> StartCutscene;
    static inline std::function<void(bool letterbox)> EndCutscene;
};

// Filled by the main menu and the level selection.
struct MenuHooks {
    // Whether the level after the completed one was unlocked before this play.
    static inline std::function<void(bool)> SetNextLevelWasUnlockedAlready;
    // The level the map scrolls to next time it opens (nullptr: none).
    static inline std::function<void(const LevelDefinition*)> SetNextLevel;
};

}  // namespace game
