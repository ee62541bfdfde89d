// The fixed episode lists: twelve story episodes and three racing ones, built on first use and shared by
// reference (identity comparisons between definitions are valid). Reads the save data for the lock rules.
#pragma once

#include <vector>

#include "game/progress/EpisodeDefinition.h"

namespace game {

struct EpisodeDefinitions {
    enum class StoryEpisodeID : int {
        KitchenI = 0,
        KitchenII = 1,
        KitchenBoss = 2,
        BackyardI = 3,
        BackyardII = 4,
        BackyardBoss = 5,
        GymI = 6,
        GymII = 7,
        GymBoss = 8,
        DrivewayI = 9,
        DrivewayII = 10,
        DrivewayBoss = 11,
    };
    enum class RacingEpisodeID : int { RacingKitchen = 0, RacingYard = 1, RacingGym = 2 };

    // In the order of the IDs above.
    static const std::vector<EpisodeDefinition>& StoryEPDefs();
    static const std::vector<EpisodeDefinition>& RacingEPDefs();

    static const EpisodeDefinition& GetStoryEpisodeDefinition(StoryEpisodeID ep);
    static const EpisodeDefinition& GetRacingEpisodeDefinition(RacingEpisodeID ep);
    // A new definition named "Challenges" (Index 0, Levels, 0 stars).
    static EpisodeDefinition GetChallengeEpisodeDefinition();

    // False for the first episode (Index 1 or less); otherwise the saved locked flag of the episode before it.
    // An index past the end of the list logs an error and reads as locked.
    static bool IsPreviousStoryEpisodeLocked(const EpisodeDefinition& epDef);
    static bool IsPreviousRacingEpisodeLocked(const EpisodeDefinition& epDef);
};

}  // namespace game
