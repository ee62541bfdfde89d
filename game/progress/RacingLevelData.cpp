/*
 * Exposes a racing scene's settings to the type registry under their field names and repairs
 * values that can't be used. OnRegistered passes each number through Default, which leaves a good
 * value alone and otherwise logs and overwrites it in place.
 */
#include "game/progress/RacingLevelData.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RacingLevelData>("RacingLevelData", [](auto& t) {
    t.Field("Laps", &RacingLevelData::Laps);
    t.Field("MaxPoints", &RacingLevelData::MaxPoints);
    t.Field("PointDeductionStartsAtSeconds", &RacingLevelData::PointDeductionStartsAtSeconds);
    t.Field("PointDeductionPerSecond", &RacingLevelData::PointDeductionPerSecond);
    t.Field("m_dontDestroyOnLoad", &RacingLevelData::m_dontDestroyOnLoad);
});
void Default(int& value, bool bad, int fallback, const std::string& what) {
    if (!bad) return;
    quill::Log::Error("RacingLevelData." + what + " is " + std::to_string(value) + ": using " + std::to_string(fallback));
    value = fallback;
}
}  // namespace

// The fallbacks come from a freshly constructed object, so the header's initialisers are their
// single source. Laps of 0 is logged and becomes 3, while 0 is accepted for the three point
// settings, where only negative values are replaced.
void RacingLevelData::OnRegistered() {
    const RacingLevelData defaults;
    Default(Laps, Laps < 1, defaults.Laps, "Laps");
    Default(MaxPoints, MaxPoints < 0, defaults.MaxPoints, "MaxPoints");
    Default(PointDeductionStartsAtSeconds, PointDeductionStartsAtSeconds < 0, defaults.PointDeductionStartsAtSeconds,
            "PointDeductionStartsAtSeconds");
    Default(PointDeductionPerSecond, PointDeductionPerSecond < 0, defaults.PointDeductionPerSecond,
            "PointDeductionPerSecond");
}

}  // namespace game
