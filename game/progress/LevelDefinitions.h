// The fixed level catalogue: 44 story levels with their missions, 3 racing levels and 3 walking challenges,
// and the dictionary by scene name in that insertion order. Built once on first use; everything handed out
// points into the shared tables, so identity comparisons between definitions are valid.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/EpisodeDefinition.h"
#include "game/progress/LevelDefinition.h"

namespace game {

struct LevelDefinitions {
    // Scene name to definition; enumeration follows insertion order (story, racing, challenge).
    class Dictionary {
    public:
        void Add(const LevelDefinition& def);
        const LevelDefinition* Find(std::string_view scene) const;
        const std::vector<const LevelDefinition*>& Entries() const { return m_entries; }
        size_t Size() const { return m_entries.size(); }
        auto begin() const { return m_entries.begin(); }
        auto end() const { return m_entries.end(); }

    private:
        std::vector<const LevelDefinition*> m_entries;
        std::map<std::string, const LevelDefinition*, std::less<>> m_byScene;
    };

    // Makes sure the catalogue has been built.
    static void Initialize();

    static const std::vector<LevelDefinition>& StoryLevelDefinitions();
    static const std::vector<LevelDefinition>& RacingLevelDefinitions();
    static const std::vector<LevelDefinition>& WalkChallengeLevelDefinitions();
    static const Dictionary& LevelDefinitionsDict();

    // Every entry whose Episode is that very object, in dictionary order. Logs an error when there are none
    // or more than five (and returns the list either way).
    static std::vector<const LevelDefinition*> GetLevelDefinitionsFromEpisode(const EpisodeDefinition& epDef);
    // nullptr after logging when no level has that scene.
    static const LevelDefinition* GetLevelDefinitionByLevelName(std::string_view levelName);
    // The first entry whose Index is one above the current level's (GameManager::CurrentLevel); nullptr when
    // there is no current level, or after a warning when no entry has that index.
    static const LevelDefinition* GetNextLevel();

    static std::vector<const LevelDefinition*> GetAllLevelsAsList();
    static std::vector<const LevelDefinition*> GetStoryLevelsAsList();
    static std::vector<const LevelDefinition*> GetRacingLevelsAsList();
    static int GetLevelCount();
    static int GetStoryLevelCount();

    // Logs "Duplicate level index found: <index>" for each repeat of an index in `levels`.
    static void ReportDuplicateIndices(const std::vector<LevelDefinition>& levels);
};

}  // namespace game
