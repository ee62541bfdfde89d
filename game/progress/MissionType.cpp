/*
 * Gives the mission enums their text names for logs, traces and other callers. The name tables are
 * handed to the engine's enum registry once, and both public functions go through NameOf, which
 * makes sure of that registration before asking the codec for the name. A value without a
 * registered name comes back as its decimal number, so a lookup yields text either way.
 */
#include "game/progress/MissionType.h"

#include "engine/content/FieldCodec.h"

namespace game {
namespace {

// Registers the member names once, whichever comes first: the static below or a name lookup.
bool EnsureRegistered() {
    // A function-local static runs its initializer exactly once, even with concurrent first calls,
    // so repeated calls to EnsureRegistered cost only a check and never register the names twice.
    static const bool registered = [] {
        using T = MissionType;
        using S = MissionSubType;
        quill::RegisterEnum<MissionType>({
            {"FinishLevel", T::FinishLevel},
            {"Collect", T::Collect},
            {"Find", T::Find},
            {"Defeat", T::Defeat},
            {"Dash", T::Dash},
            {"Physics", T::Physics},
            {"Custom", T::Custom},
        });
        // Must be kept in step with the enum in the header: a member left out here still compiles,
        // but its name then reads as a number, such as "364" for Custom_LiftPile.
        quill::RegisterEnum<MissionSubType>({
            {"None", S::None},
            {"Collectible_SugarCube", S::Collectible_SugarCube},
            {"Physics_SodaCan", S::Physics_SodaCan},
            {"Physics_CoffeeCup", S::Physics_CoffeeCup},
            {"Physics_MilkCarton", S::Physics_MilkCarton},
            {"Physics_PaperRoll", S::Physics_PaperRoll},
            {"Physics_WineBottle", S::Physics_WineBottle},
            {"Physics_GymBottle", S::Physics_GymBottle},
            {"Physics_Football", S::Physics_Football},
            {"Physics_RubberBall", S::Physics_RubberBall},
            {"Physics_BeerBottle", S::Physics_BeerBottle},
            {"Find_Lollipop", S::Find_Lollipop},
            {"Find_Key", S::Find_Key},
            {"Dash_CoffeeCup", S::Dash_CoffeeCup},
            {"Dash_WineBottle", S::Dash_WineBottle},
            {"Dash_BeerBottle", S::Dash_BeerBottle},
            {"Defeat_Boss", S::Defeat_Boss},
            {"Defeat_PotChaser", S::Defeat_PotChaser},
            {"Defeat_Vacuum", S::Defeat_Vacuum},
            {"Defeat_Toaster", S::Defeat_Toaster},
            {"Defeat_LawnMover", S::Defeat_LawnMover},
            {"Defeat_TennisMachine", S::Defeat_TennisMachine},
            {"Defeat_Chainsaw", S::Defeat_Chainsaw},
            {"Defeat_LeafBlower", S::Defeat_LeafBlower},
            {"Defeat_Sprinkler", S::Defeat_Sprinkler},
            {"Defeat_BikeWheel", S::Defeat_BikeWheel},
            {"Defeat_CarWheel", S::Defeat_CarWheel},
            {"Defeat_Jackhammer", S::Defeat_Jackhammer},
            {"Defeat_ConreteMixer", S::Defeat_ConreteMixer},
            {"Custom_OpenGate", S::Custom_OpenGate},
            {"Custom_CoolIron", S::Custom_CoolIron},
            {"Custom_DryRoom", S::Custom_DryRoom},
            {"Custom_ArmCatapult", S::Custom_ArmCatapult},
            {"Custom_PressRemote", S::Custom_PressRemote},
            {"Custom_GrillTurnOn", S::Custom_GrillTurnOn},
            {"Custom_LowerBridge", S::Custom_LowerBridge},
            {"Custom_GrillTurnOff", S::Custom_GrillTurnOff},
            {"Custom_LaunchSeeSaw", S::Custom_LaunchSeeSaw},
            {"Custom_WalkOnTreadmill", S::Custom_WalkOnTreadmill},
            {"Custom_BreakGlass", S::Custom_BreakGlass},
            {"Custom_MakeBridge", S::Custom_MakeBridge},
            {"Custom_CarryShield", S::Custom_CarryShield},
            {"Custom_AddWeight", S::Custom_AddWeight},
            {"Custom_LiftPile", S::Custom_LiftPile},
        });
        return true;
    }();
    return registered;
}

// Registers the names during static initialization, so they are available to the codec even if no
// name function is ever called.
const bool kRegistered = EnsureRegistered();

// Shared by both enums. It calls EnsureRegistered itself because the initialization order of
// statics in different source files is not fixed, and a name may be requested before kRegistered
// has been set.
template <class E>
std::string NameOf(E value) {
    EnsureRegistered();
    nlohmann::json name = quill::FieldCodec<E>::Write(value);
    // The codec's result is used only when it is a string; otherwise the value is printed as an
    // integer, so an unlisted value 7 gives "7".
    return name.is_string() ? name.get<std::string>() : std::to_string(static_cast<int>(value));
}

}  // namespace

std::string MissionTypeName(MissionType type) { return NameOf(type); }
std::string MissionSubTypeName(MissionSubType subType) { return NameOf(subType); }

}  // namespace game
