// One episode of the level selection: its position, displayed title (also its save key), kind and the
// story stars at which it unlocks by itself. Catalogue entries live in EpisodeDefinitions and are shared.
#pragma once

#include <string>

namespace game {

class EpisodeDefinition {
public:
    enum class EpisodeType : int { Levels = 0, Boss = 1, Racing = 2 };

    int Index = 0;  // position in its list, from 1
    std::string Name;
    EpisodeType Type = EpisodeType::Levels;
    int StarsRequired = 0;

    EpisodeDefinition(int index, std::string name, EpisodeType type, int starsRequired)
        : Index(index), Name(std::move(name)), Type(type), StarsRequired(starsRequired) {}
    // Where only the save key is needed.
    explicit EpisodeDefinition(std::string name) : Name(std::move(name)) {}
};

}  // namespace game
