// A headless runtime for game tests: in-memory preferences as the current store and a simulated UTC clock,
// on top of the engine fixture.
#pragma once

#include "engine/platform/Preferences.h"
#include "engine/platform/UtcClock.h"
#include "support/HeadlessFixture.h"

namespace game::test {

class GameFixture : public quill::test::HeadlessFixture {
protected:
    GameFixture() : HeadlessFixture(GameSetup()) {}
    static quill::RuntimeSetup GameSetup() {
        quill::RuntimeSetup setup = TestSetup();
        setup.prefsInMemory = true;
        setup.utcStart = *quill::ParseIso8601Utc("2026-12-23T08:00:00Z");
        return setup;
    }
    quill::Preferences& Prefs() { return quill::Preferences::Current(); }
};

}  // namespace game::test
