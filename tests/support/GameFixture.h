// A headless runtime for game tests: in-memory preferences as the current store, a simulated UTC clock and the
// game's own run-wide statics at their start values (before the test and again after it), on top of the engine
// fixture.
#pragma once

#include "engine/platform/Preferences.h"
#include "engine/platform/UtcClock.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/menus/LevelSelection.h"
#include "game/progress/CharacterLibrary.h"
#include "game/services/AdManager.h"
#include "game/services/Const.h"
#include "game/services/CrossPromotion.h"
#include "game/spinner/SpinnerTimer.h"
#include "support/HeadlessFixture.h"

namespace game::test {

// Puts every run-wide static of the game that a play changes back to its value at program start. Hooks need no
// reset (their bindings end with their owners or connections), nor singleton handles (they empty with their
// objects); the engine's run-wide state is the engine fixture's.
inline void ResetGameStatics() {
    GameManager::CurrentLevel = nullptr;
    GameManager::GameMode = GameMode::Walking;
    GameManager::Paused = false;
    GameManager::GameplaysSinceLoadForSkippableAds = 0;
    GameManager::GameplaysSinceLastCrossPromoSquare = 0;
    MenuHooks::NextLevel = nullptr;
    MenuHooks::NextLevelWasUnlockedAlready = false;
    MenuHooks::ReturningWithoutCompletion = false;
    LevelSelection::InPrewarm = false;
    CharacterLibrary::CurrentCharacter = {};
    AdManager::RemoveCallbacks();
    Const::ResetSwitches();
    CrossPromotion::ResetSettings();
    SpinnerTimer::TimeLeftForSpinInSeconds = SpinnerTimer::m_freeSpinCooldown;
}

class GameFixture : public quill::test::HeadlessFixture {
protected:
    GameFixture() : HeadlessFixture(GameSetup()) { ResetGameStatics(); }
    ~GameFixture() override {
        runtime.reset();
        ResetGameStatics();
    }
    static quill::RuntimeSetup GameSetup() {
        quill::RuntimeSetup setup = TestSetup();
        setup.prefsInMemory = true;
        setup.utcStart = *quill::ParseIso8601Utc("2026-12-23T08:00:00Z");
        return setup;
    }
    quill::Preferences& Prefs() { return quill::Preferences::Current(); }
};

}  // namespace game::test
