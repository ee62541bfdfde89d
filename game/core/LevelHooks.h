// Calls the level's state machine and the walking character make into the in-level pages and the menus.
// Those systems set the hooks while they exist; an empty hook does nothing, so a level without its pages still
// plays (the fail sequence then stops at WaitingForRevive until something calls Revive or loads a scene).
#pragma once

#include <functional>

#include "engine/core/Event.h"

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

    // Set by the level pages when the player leaves a level without completing it (so the menu does not play
    // the next-level unlock), cleared when a level's pages start; the level selection reads it. Survives loads.
    static inline bool ReturningWithoutCompletion = false;
    // Filled by the character selection page while it exists: whether it is shown, and opening it.
    static inline std::function<bool()> IsCharacterSelectionPageActive;
    static inline std::function<void()> OpenCharacterSelectionPage;
    // Raised by the character selection page when it closes.
    static inline quill::Event<> OnCharacterSelectionPageClosed;
    // Filled by the main menu while it exists: show or hide the title page's bottom buttons.
    static inline std::function<void(bool)> ShowMainPage;
    // Filled by the level selection while it exists: hide its arrows, and bring them back as they belong.
    static inline std::function<void()> HideLevelSelectionArrows;
    static inline std::function<void()> UpdateLevelSelectionArrows;
};

// Filled by the racing overlays of a level (countdown, race HUD, race result panel) while they exist.
struct RacingUIHooks {
    static inline std::function<void()> InitializePrewarm;  // the introduction is over: prepare the countdown
    static inline std::function<void()> StartPrewarm;       // the first touch: run the countdown
    static inline std::function<void(bool)> SetHUDActive;
    static inline std::function<void()> HUDOnGameOver;
    static inline std::function<void()> StartScoreSequence;  // the result panel counts up the race's score
    static inline std::function<void(float time, int rank, int points)> SetFinalStats;
};

// Filled by the cross-promotion square display while it exists: offer the square at a level end.
struct CrossPromoHooks {
    static inline std::function<void()> OpenSquare;
};

}  // namespace game
