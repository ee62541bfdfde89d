#include "game/services/AchievementID.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformSettings.h"

namespace game {
namespace {

using A = AchievementID::ID;
constexpr const char* kNames[AchievementID::kCount] = {"WitnessWiener", "ItsATrap", "Toasty",     "ImFine",
                                                       "Ouch",          "Splat",    "WhatIsThat", "KickIt"};

const bool kTypeNames = quill::RegisterEnum<A>({{"WitnessWiener", A::WitnessWiener},
                                                {"ItsATrap", A::ItsATrap},
                                                {"Toasty", A::Toasty},
                                                {"ImFine", A::ImFine},
                                                {"Ouch", A::Ouch},
                                                {"Splat", A::Splat},
                                                {"WhatIsThat", A::WhatIsThat},
                                                {"KickIt", A::KickIt}});

bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

void Load() {
    Loaded() = true;
    for (int i = 0; i < AchievementID::kCount; ++i)
        AchievementID::AchievementIDs[static_cast<size_t>(i)] = quill::PlatformSettings::Get(std::string("achievement_") + kNames[i]).value_or("");
}

}  // namespace

std::array<std::string, AchievementID::kCount> AchievementID::AchievementIDs{};

const char* AchievementID::Name(ID id) {
    int i = static_cast<int>(id);
    return i >= 0 && i < kCount ? kNames[i] : "";
}

const std::string& AchievementID::GetPlatformSpecificID(ID id) {
    static const std::string kNone;
    int i = static_cast<int>(id);
    if (i < 0 || i >= kCount) {
        quill::Log::Error("Couldn't find achievement " + std::to_string(i) + ": not an achievement");
        return kNone;
    }
    if (!Loaded()) Load();
    return AchievementIDs[static_cast<size_t>(i)];
}

void AchievementID::Reload() { Load(); }

}  // namespace game
