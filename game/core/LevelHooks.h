// Calls the level's state machine and the walking character make into the in-level pages and the menus.
// Those systems bind the hooks while they exist; an unbound hook does nothing, so a level without its pages still
// plays (the fail sequence then stops at WaitingForRevive until something calls Revive or loads a scene).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Hook.h"

#include "game/character/DeathCause.h"

namespace quill {
class PixelBuffer;
}

namespace game {

class LevelDefinition;

// Bound by the in-level UI manager.
struct IngameUIHooks {
    static inline quill::Hook<void()> OnStartIntro;    // level scene started: hide the start prompt
    static inline quill::Hook<void()> OnStartPrewarm;  // introduction over: show the start prompt / countdown
    static inline quill::Hook<void()> OnStartGame;     // first touch
    static inline quill::Hook<void(DeathCause)> OnLevelFailed;  // runs the fail sequence (revive page or end)
    static inline quill::Hook<void()> OnLevelCompleted;
    static inline quill::Hook<void(float time, int rank, int points)> SetFinalRacingStats;
    static inline quill::Hook<void()> HideDashTutorial;  // the first dash hides its hint
    // The level end's screenshot, for the level-end page (the picture lives as long as its buffer's owner).
    static inline quill::Hook<void(const quill::PixelBuffer&)> SetScreenshot;
    // A camera sequence starts / ends: the cutscene bars slide in / out when `letterbox` is set.
    static inline quill::Hook<void(bool letterbox)> StartCutscene;
    static inline quill::Hook<void(bool letterbox)> EndCutscene;
};

// Bound by the menus; data the menus read after a level.
struct MenuHooks {
    // Written by the level state machine when a level is completed, read by the map when it next opens (the
    // menus know them as MainMenu::NextLevel and LevelSelection::NextLevelWasUnlockedAlready). Survive loads.
    // Whether the level after the completed one was unlocked before this play.
    static inline bool NextLevelWasUnlockedAlready = false;
    // The level the map scrolls to next time it opens (nullptr: none).
    static inline const LevelDefinition* NextLevel = nullptr;

    // Set by the level pages when the player leaves a level without completing it (so the menu does not play
    // the next-level unlock), cleared when a level's pages start; the level selection reads it. Survives loads.
    static inline bool ReturningWithoutCompletion = false;
    // Bound by the character selection page while it exists: whether it is shown, and opening it.
    static inline quill::Hook<bool()> IsCharacterSelectionPageActive;
    static inline quill::Hook<void()> OpenCharacterSelectionPage;
    // Raised by the character selection page when it closes.
    static inline quill::Event<> OnCharacterSelectionPageClosed;
    // Bound by the main menu while it exists: show or hide the title page's bottom buttons.
    static inline quill::Hook<void(bool)> ShowMainPage;
    // Bound by the level selection while it exists: hide its arrows, and bring them back as they belong.
    static inline quill::Hook<void()> HideLevelSelectionArrows;
    static inline quill::Hook<void()> UpdateLevelSelectionArrows;
};

// Bound by the racing overlays of a level (countdown, race HUD, race result panel) while they exist.
struct RacingUIHooks {
    static inline quill::Hook<void()> InitializePrewarm;  // the introduction is over: prepare the countdown
    static inline quill::Hook<void()> StartPrewarm;       // the first touch: run the countdown
    static inline quill::Hook<void(bool)> SetHUDActive;
    static inline quill::Hook<void()> HUDOnGameOver;
    static inline quill::Hook<void()> StartScoreSequence;  // the result panel counts up the race's score
    static inline quill::Hook<void(float time, int rank, int points)> SetFinalStats;
};

// Bound by the cross-promotion square display while it exists: offer the square at a level end.
struct CrossPromoHooks {
    static inline quill::Hook<void()> OpenSquare;
};

}  // namespace game
