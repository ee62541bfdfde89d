// The kinds of mission (MissionType) and their targets (MissionSubType), with their member names.
// The type names are part of the stored mission keys, so they must never change.
#pragma once

#include <string>

namespace game {

enum class MissionType : int {
    FinishLevel = 0,
    Collect = 1,
    Find = 2,
    Defeat = 3,
    Dash = 4,
    Physics = 5,
    Custom = 100,
};

// Grouped by kind: collectibles from 50, physics props from 150, findables from 200, dash targets from 250,
// enemies from 300, scripted actions from 350.
enum class MissionSubType : int {
    None = 0,
    Collectible_SugarCube = 50,
    Physics_SodaCan = 150,
    Physics_CoffeeCup = 151,
    Physics_MilkCarton = 152,
    Physics_PaperRoll = 153,
    Physics_WineBottle = 154,
    Physics_GymBottle = 155,
    Physics_Football = 156,
    Physics_RubberBall = 157,
    Physics_BeerBottle = 158,
    Find_Lollipop = 200,
    Find_Key = 201,
    Dash_CoffeeCup = 250,
    Dash_WineBottle = 251,
    Dash_BeerBottle = 252,
    Defeat_Boss = 300,
    Defeat_PotChaser = 301,
    Defeat_Vacuum = 302,
    Defeat_Toaster = 303,
    Defeat_LawnMover = 304,
    Defeat_TennisMachine = 305,
    Defeat_Chainsaw = 306,
    Defeat_LeafBlower = 307,
    Defeat_Sprinkler = 308,
    Defeat_BikeWheel = 309,
    Defeat_CarWheel = 310,
    Defeat_Jackhammer = 311,
    Defeat_ConreteMixer = 312,
    Custom_OpenGate = 350,
    Custom_CoolIron = 351,
    Custom_DryRoom = 352,
    Custom_ArmCatapult = 353,
    Custom_PressRemote = 354,
    Custom_GrillTurnOn = 355,
    Custom_LowerBridge = 356,
    Custom_GrillTurnOff = 357,
    Custom_LaunchSeeSaw = 358,
    Custom_WalkOnTreadmill = 359,
    Custom_BreakGlass = 360,
    Custom_MakeBridge = 361,
    Custom_CarryShield = 362,
    Custom_AddWeight = 363,
    Custom_LiftPile = 364,
};

// The member name ("Collect"); a value outside the enum reads as its number.
std::string MissionTypeName(MissionType type);
// The member name ("Physics_SodaCan"); a value outside the enum reads as its number.
std::string MissionSubTypeName(MissionSubType subType);

}  // namespace game
