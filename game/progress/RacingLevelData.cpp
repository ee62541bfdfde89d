#include "game/progress/RacingLevelData.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RacingLevelData>("RacingLevelData", [](auto& t) {
    t.Field("Laps", &RacingLevelData::Laps);
    t.Field("MaxPoints", &RacingLevelData::MaxPoints);
    t.Field("PointDeductionStartsAtSeconds", &RacingLevelData::PointDeductionStartsAtSeconds);
    t.Field("PointDeductionPerSecond", &RacingLevelData::PointDeductionPerSecond);
    t.Field("m_dontDestroyOnLoad", &RacingLevelData::m_dontDestroyOnLoad);
});
}  // namespace
}  // namespace game
