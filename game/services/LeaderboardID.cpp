/*
 * Registers the four leaderboard names with their enum values, spelled as in the header's table.
 */
#include "game/services/LeaderboardID.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {

using L = LeaderboardID::ID;
const bool kTypeNames = quill::RegisterEnum<L>(
    {{"None", L::None}, {"KitchenScore", L::KitchenScore}, {"BackyardScore", L::BackyardScore}, {"GymScore", L::GymScore}});

}  // namespace
}  // namespace game
