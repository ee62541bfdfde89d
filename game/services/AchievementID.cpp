/*
 * Registers the achievement names with the engine during static initialisation, so that the enum's
 * values are known by name.
 */
#include "game/services/AchievementID.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {

using A = AchievementID::ID;
// The id table in the header keeps its own list of these names, so a new achievement needs an
// entry in both.
const bool kTypeNames = quill::RegisterEnum<A>({{"WitnessWiener", A::WitnessWiener},
                                                {"ItsATrap", A::ItsATrap},
                                                {"Toasty", A::Toasty},
                                                {"ImFine", A::ImFine},
                                                {"Ouch", A::Ouch},
                                                {"Splat", A::Splat},
                                                {"WhatIsThat", A::WhatIsThat},
                                                {"KickIt", A::KickIt}});

}  // namespace
}  // namespace game
