// One mission of a level: its type, target subtype and count, and the caption and icon the mission UI shows.
// Expects the sprite sheet "Mission_Icons_01" in the content; it is loaded by the first construction.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"
#include "game/progress/MissionType.h"

namespace game {

class MissionDefinition {
public:
    static inline const std::string IconSheetName = "Mission_Icons_01";

    MissionType Type = MissionType::FinishLevel;
    MissionSubType SubType = MissionSubType::None;
    // In the catalogue the target count; in a tracker's copy the progress so far.
    int Count = 0;
    float IconScaleFactor = 1.0f;
    bool ShowIcon = false;
    bool ShowCount = false;
    std::string Text;
    std::optional<quill::Sprite> Sprite;

    // Every sprite of the icon sheet and their names at the same positions, shared by all definitions and
    // loaded by the first construction (again while they are empty, e.g. before a content folder is open).
    static inline std::vector<quill::Sprite> m_missionSprites;
    static inline std::vector<std::string> m_spriteNames;

    MissionDefinition(MissionType type, MissionSubType subType, int count, float iconScale);

    // Fills ShowIcon, ShowCount, Text and Sprite (and may override IconScaleFactor) from type and subtype.
    void SetupParameters();
    // The sheet's sprite of that name, or none after logging.
    static std::optional<quill::Sprite> GetSpriteFromArray(std::string_view spriteName);

    // Empties the shared sheet so that the next construction loads it again (tests, content reloads).
    static void ForgetIconSheet();

private:
    static void LoadIconSheet();
};

}  // namespace game
