#include "game/services/LeaderboardID.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformSettings.h"

namespace game {
namespace {

using L = LeaderboardID::ID;
constexpr const char* kNames[LeaderboardID::kCount] = {"None", "KitchenScore", "BackyardScore", "GymScore"};

const bool kTypeNames = quill::RegisterEnum<L>(
    {{"None", L::None}, {"KitchenScore", L::KitchenScore}, {"BackyardScore", L::BackyardScore}, {"GymScore", L::GymScore}});

bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

void Load() {
    Loaded() = true;
    LeaderboardID::LeaderboardIDs[0].clear();  // None never names a board
    for (int i = 1; i < LeaderboardID::kCount; ++i)
        LeaderboardID::LeaderboardIDs[static_cast<size_t>(i)] = quill::PlatformSettings::Get(std::string("leaderboard_") + kNames[i]).value_or("");
}

}  // namespace

std::array<std::string, LeaderboardID::kCount> LeaderboardID::LeaderboardIDs{};

const char* LeaderboardID::Name(ID id) {
    int i = static_cast<int>(id);
    return i >= 0 && i < kCount ? kNames[i] : "";
}

const std::string& LeaderboardID::GetPlatformSpecificID(ID id) {
    static const std::string kNone;
    int i = static_cast<int>(id);
    if (i < 0 || i >= kCount) {
        quill::Log::Error("Couldn't find leaderboard " + std::to_string(i) + ": not a leaderboard");
        return kNone;
    }
    if (!Loaded()) Load();
    return LeaderboardIDs[static_cast<size_t>(i)];
}

void LeaderboardID::Reload() { Load(); }

}  // namespace game
