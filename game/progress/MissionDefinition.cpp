/*
 * Turns a mission's type and subtype into its caption, icon, icon scale and display flags by
 * looking them up in three constant tables. The constructor stores its arguments, makes sure the
 * shared icon sheet is loaded and then runs SetupParameters, which applies the type row, the
 * subtype row and the custom caption in that order, so a later table overrides an earlier one. The
 * sheet lives in two parallel static vectors shared by all definitions, and sprites are found in
 * it by name.
 */
#include "game/progress/MissionDefinition.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/SpriteSheet.h"

namespace game {
namespace {

// Defaults for a whole mission type; the subtype row can still replace the scale, and a custom
// caption the text.
struct TypeParameters {
    MissionType type;
    bool showIcon;
    bool showCount;
    std::string_view text;
    float iconScale;  // 0: unchanged
};

constexpr TypeParameters kTypeParameters[] = {
    {MissionType::FinishLevel, false, false, "营救朋友", 0.0f},
    {MissionType::Collect, true, true, "收集", 0.0f},
    {MissionType::Find, true, true, "寻找", 1.2f},
    {MissionType::Defeat, true, false, "失败", 1.3f},
    {MissionType::Dash, true, true, "驱逐", 0.0f},
    {MissionType::Physics, true, true, "踢", 0.0f},
    {MissionType::Custom, false, false, "-", 0.0f},
};

struct SubTypeParameters {
    MissionSubType subType;
    const char* image;  // nullptr: no image
    float iconScale;    // 0: unchanged
};

// The Custom_ subtypes have no row here, which SetupParameters accepts silently only when the type
// is Custom. A new subtype used with another type needs a row, or each construction with it logs
// an error.
constexpr SubTypeParameters kSubTypeParameters[] = {
    {MissionSubType::None, nullptr, 0.0f},
    {MissionSubType::Collectible_SugarCube, "Mission_Icon_SugarCube_01", 0.0f},
    {MissionSubType::Physics_SodaCan, "Mission_Icon_SodaCan_01", 0.0f},
    {MissionSubType::Physics_CoffeeCup, "Mission_Icon_CoffeeCup_01", 0.0f},
    {MissionSubType::Dash_CoffeeCup, "Mission_Icon_CoffeeCup_01", 0.0f},
    {MissionSubType::Physics_MilkCarton, "Mission_Icon_Milk_Carton_01", 0.0f},
    {MissionSubType::Physics_PaperRoll, "Mission_Icon_Paper_Roll_01", 0.0f},
    {MissionSubType::Physics_WineBottle, "Mission_Icon_Wine_Bottle_01", 1.4f},
    {MissionSubType::Dash_WineBottle, "Mission_Icon_Wine_Bottle_01", 1.4f},
    {MissionSubType::Physics_GymBottle, "Mission_Icon_Drinking_Bottle_01", 0.0f},
    {MissionSubType::Physics_Football, "Mission_Icon_Football_01", 0.0f},
    {MissionSubType::Physics_RubberBall, "Mission_Icon_RubberBall_01", 0.0f},
    {MissionSubType::Physics_BeerBottle, "Mission_Icon_Beer_Bottle_01", 0.0f},
    {MissionSubType::Dash_BeerBottle, "Mission_Icon_Beer_Bottle_01", 0.0f},
    {MissionSubType::Find_Lollipop, "Mission_Icon_Lollipop_01", 1.2f},
    {MissionSubType::Find_Key, "Mission_Icon_Key_01", 0.0f},
    {MissionSubType::Defeat_Boss, "Mission_Icon_Boss_01", 1.4f},
    {MissionSubType::Defeat_PotChaser, "Mission_Icon_PotChaser_01", 0.0f},
    {MissionSubType::Defeat_Vacuum, "Mission_Icon_Vacuum_01", 0.0f},
    {MissionSubType::Defeat_Toaster, "Mission_Icon_Toaster_01", 0.0f},
    {MissionSubType::Defeat_LawnMover, "Mission_Icon_Lawn_Mower_01", 0.0f},
    {MissionSubType::Defeat_TennisMachine, "Mission_Icon_Tennis_Machine_01", 0.0f},
    {MissionSubType::Defeat_Chainsaw, "Mission_Icon_Chainsaw_01", 0.0f},
    {MissionSubType::Defeat_LeafBlower, "Mission_Icon_LeafBlower_01", 0.0f},
    {MissionSubType::Defeat_Sprinkler, "Mission_Icon_Sprinkler_01", 0.0f},
    {MissionSubType::Defeat_BikeWheel, "Mission_Icon_BikeWheel_01", 0.0f},
    {MissionSubType::Defeat_CarWheel, "Mission_Icon_Car_Wheel_01", 0.0f},
    {MissionSubType::Defeat_Jackhammer, "Mission_Icon_Jackhammer_01", 0.0f},
    {MissionSubType::Defeat_ConreteMixer, "Mission_Icon_Conrete_Mixer_01", 0.0f},
};

struct CustomCaption {
    MissionSubType subType;
    std::string_view text;
};

constexpr CustomCaption kCustomCaptions[] = {
    {MissionSubType::Custom_OpenGate, "开门"},
    {MissionSubType::Custom_CoolIron, "把熨斗冷却一下"},
    {MissionSubType::Custom_DryRoom, "把房间擦干"},
    {MissionSubType::Custom_ArmCatapult, "吊起吊索"},
    {MissionSubType::Custom_PressRemote, "按遥控器"},
    {MissionSubType::Custom_GrillTurnOn, "点燃烤架"},
    {MissionSubType::Custom_LowerBridge, "把桥放下"},
    {MissionSubType::Custom_GrillTurnOff, "把烤架熄火"},
    {MissionSubType::Custom_LaunchSeeSaw, "启动跷跷板"},
    {MissionSubType::Custom_WalkOnTreadmill, "使用跑步机"},
    {MissionSubType::Custom_BreakGlass, "打碎玻璃"},
    {MissionSubType::Custom_MakeBridge, "搭桥"},
    {MissionSubType::Custom_CarryShield, "带上防护罩"},
    {MissionSubType::Custom_AddWeight, "增加重量"},
    {MissionSubType::Custom_LiftPile, "吊桩"},
};

}  // namespace

// iconScale has the lowest priority, since a positive scale in either table replaces it. For
// Defeat with Defeat_Boss, a passed 1.0 becomes 1.3 from the type row and then 1.4 from the
// subtype row; Find with Find_Key ends at 1.2.
MissionDefinition::MissionDefinition(MissionType type, MissionSubType subType, int count, float iconScale)
    : Type(type), SubType(subType), Count(count), IconScaleFactor(iconScale) {
    // Must come before SetupParameters, which searches the loaded sprites. If loading fails the
    // vector stays empty, so the next construction tries again.
    if (m_missionSprites.empty()) LoadIconSheet();
    SetupParameters();
}

void MissionDefinition::LoadIconSheet() {
    auto sheet = quill::SpriteSheet::Load(IconSheetName);  // logs when the sheet is missing
    if (!sheet) return;
    m_missionSprites = sheet->Sprites();
    // The names are rebuilt in sprite order so that an index means the same sprite in both
    // vectors, which GetSpriteFromArray relies on.
    m_spriteNames.clear();
    for (const quill::Sprite& s : m_missionSprites) m_spriteNames.push_back(s.name);
}

// Definitions already built keep the Sprite they hold; only later lookups by name are affected.
void MissionDefinition::ForgetIconSheet() {
    m_missionSprites.clear();
    m_spriteNames.clear();
}

std::optional<quill::Sprite> MissionDefinition::GetSpriteFromArray(std::string_view spriteName) {
    for (size_t i = 0; i < m_spriteNames.size() && i < m_missionSprites.size(); ++i)
        if (m_spriteNames[i] == spriteName) return m_missionSprites[i];
    quill::Log::Error("Couldn't find Sprite: " + std::string(spriteName));
    return std::nullopt;
}

void MissionDefinition::SetupParameters() {
    const TypeParameters* byType = nullptr;
    for (const TypeParameters& p : kTypeParameters)
        if (p.type == Type) byType = &p;
    if (byType) {
        ShowIcon = byType->showIcon;
        ShowCount = byType->showCount;
        Text = std::string(byType->text);
        if (byType->iconScale > 0.0f) IconScaleFactor = byType->iconScale;
    } else {
        quill::Log::Error("Couldn't find Text Mission Parameter for " + MissionTypeName(Type));
    }

    // Placed after the type row so that it can override it: Collect with a count of 0 shows no
    // number. The flag is not worked out again when Count changes later.
    if (Count <= 0) ShowCount = false;

    bool found = false;
    for (const SubTypeParameters& p : kSubTypeParameters) {
        if (p.subType != SubType) continue;
        found = true;
        if (p.image)
            Sprite = GetSpriteFromArray(p.image);
        else
            Sprite.reset();
        if (p.iconScale > 0.0f) IconScaleFactor = p.iconScale;
        break;
    }
    // Without a row, Sprite keeps its previous value, which is empty during construction.
    if (!found && Type != MissionType::Custom)
        quill::Log::Error("Couldn't find Sprite Mission Parameter for " + MissionSubTypeName(SubType));

    // Goes last because it replaces the type's text, such as the "-" of Custom. It matches on the
    // subtype alone, whatever the type is.
    for (const CustomCaption& c : kCustomCaptions)
        if (c.subType == SubType) Text = std::string(c.text);
}

}  // namespace game
