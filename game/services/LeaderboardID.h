// The game-service leaderboards that racing levels report their scores to, and their platform ids. The ids are
// settings "leaderboard_" + the board's name ("leaderboard_KitchenScore", ...); unset reads as empty, None is always empty.
#pragma once

#include <array>
#include <string>

#include "game/services/ServiceIdTable.h"

namespace game {

struct LeaderboardID {
    enum class ID : int { None = 0, KitchenScore = 1, BackyardScore = 2, GymScore = 3 };
    static constexpr int kCount = 4;

    // None never names a board: its entry is not read from the settings.
    static inline ServiceIdTable<ID, kCount> Table{
        "leaderboard", "a leaderboard", "leaderboard_", {"None", "KitchenScore", "BackyardScore", "GymScore"}, 1};
    // The game-service id of each leaderboard, by ID: "" for None, then the three boards (read on first use).
    static inline std::array<std::string, kCount>& LeaderboardIDs = Table.ids;
    // The entry of `id`; an id outside the enum is logged and reads as empty.
    static const std::string& GetPlatformSpecificID(ID id) { return Table.Get(id); }
    // The enum name of `id` ("KitchenScore"); empty outside the enum.
    static const char* Name(ID id) { return Table.Name(id); }
    // Reads the settings again (tests, a changed settings file).
    static void Reload() { Table.Reload(); }
};

}  // namespace game
