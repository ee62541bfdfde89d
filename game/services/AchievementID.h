// The game's achievements and their game-service ids. The ids are settings "achievement_" + the achievement's
// name ("achievement_ImFine", ...), read on first use; an achievement whose setting is unset has the empty id.
#pragma once

#include <array>
#include <string>

namespace game {

struct AchievementID {
    enum class ID : int { WitnessWiener = 0, ItsATrap = 1, Toasty = 2, ImFine = 3, Ouch = 4, Splat = 5, WhatIsThat = 6, KickIt = 7 };
    static constexpr int kCount = 8;

    // The game-service id of each achievement, by ID.
    static std::array<std::string, kCount> AchievementIDs;
    // The entry of `id`; an id outside the enum is logged and reads as empty.
    static const std::string& GetPlatformSpecificID(ID id);
    // The enum name of `id` ("ImFine"); empty outside the enum.
    static const char* Name(ID id);
    // Reads the settings again (tests, a changed settings file).
    static void Reload();
};

}  // namespace game
