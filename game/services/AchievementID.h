// The game's achievements and their game-service ids. The ids are settings "achievement_" + the achievement's
// name ("achievement_ImFine", ...), read on first use; an achievement whose setting is unset has the empty id.
#pragma once

#include <array>
#include <string>

#include "game/services/ServiceIdTable.h"

namespace game {

struct AchievementID {
    enum class ID : int { WitnessWiener = 0, ItsATrap = 1, Toasty = 2, ImFine = 3, Ouch = 4, Splat = 5, WhatIsThat = 6, KickIt = 7 };
    static constexpr int kCount = 8;

    static inline ServiceIdTable<ID, kCount> Table{
        "achievement", "an achievement", "achievement_",
        {"WitnessWiener", "ItsATrap", "Toasty", "ImFine", "Ouch", "Splat", "WhatIsThat", "KickIt"}};
    // The game-service id of each achievement, by ID.
    static inline std::array<std::string, kCount>& AchievementIDs = Table.ids;
    // The entry of `id`; an id outside the enum is logged and reads as empty.
    static const std::string& GetPlatformSpecificID(ID id) { return Table.Get(id); }
    // The enum name of `id` ("ImFine"); empty outside the enum.
    static const char* Name(ID id) { return Table.Name(id); }
    // The setting that names the game-service id of `id` ("achievement_ImFine").
    static std::string Setting(ID id) { return Table.Setting(id); }
    // Reads the settings again (tests, a changed settings file).
    static void Reload() { Table.Reload(); }
};

}  // namespace game
