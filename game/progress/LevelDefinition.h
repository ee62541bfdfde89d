// One level of the catalogue: its number, episode, scene (also its save key) and, for story levels, its three
// missions. Catalogue entries live in LevelDefinitions and are shared by pointer.
#pragma once

#include <string>
#include <vector>

#include "game/progress/EpisodeDefinition.h"
#include "game/services/LeaderboardID.h"
#include "game/progress/MissionDefinition.h"

namespace game {

class LevelDefinition {
public:
    int Index = 0;                              // position in its list, from 1 (story: the level number shown)
    const EpisodeDefinition* Episode = nullptr;  // the catalogue's episode; none for challenge levels
    std::string Scene;
    std::vector<MissionDefinition> Missions;    // three for story levels in display order; empty otherwise
    LeaderboardID::ID LeaderID = LeaderboardID::ID::None;

    LevelDefinition(int index, const EpisodeDefinition* episode, std::string scene,
                    std::vector<MissionDefinition> missions, LeaderboardID::ID leaderboardID)
        : Index(index), Episode(episode), Scene(std::move(scene)), Missions(std::move(missions)),
          LeaderID(leaderboardID) {}
    // Where only the save key is needed.
    explicit LevelDefinition(std::string scene) : Scene(std::move(scene)) {}

    bool HasMissions() const { return !Missions.empty(); }
};

}  // namespace game
