#include "game/services/CrossPromotion.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CrossPromotion>("CrossPromotion", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &CrossPromotion::m_dontDestroyOnLoad);
    t.Field("ID", &CrossPromotion::ID);
    t.Field("m_adIntervalDefault", &CrossPromotion::m_adIntervalDefault);
    t.Field("m_squareIntervalDefault", &CrossPromotion::m_squareIntervalDefault);
    t.Field("m_timeOutTime", &CrossPromotion::m_timeOutTime);
});

void DebugLine(const std::string& line) {
    if (CrossPromotion::m_debugEnabled) quill::Log::Info(line);
}
}  // namespace

void CrossPromotion::ResetSettings() {
    AdInterval = 5;
    SquareInterval = 4;
    InterstitialEnabled = false;
    SquareEnabled = false;
    m_dataLoaded = false;
}

// A threshold below 0 would make its rule hold on every level end; such a value is refused and the default kept.
static int CheckedInterval(const char* field, int value, int fallback, const std::string& object) {
    if (value >= 0) return value;
    quill::Log::Error(std::string("CrossPromotion on \"") + object + "\": " + field + " is " + std::to_string(value) +
                      ", below 0; using " + std::to_string(fallback));
    return fallback;
}

void CrossPromotion::OnFirstFrame() {
    if (IsDuplicate()) return;
    const std::string& object = GetGameObject().Name();
    m_squareIntervalDefault = CheckedInterval("m_squareIntervalDefault", m_squareIntervalDefault, 4, object);
    m_adIntervalDefault = CheckedInterval("m_adIntervalDefault", m_adIntervalDefault, 5, object);
    SquareInterval = m_squareIntervalDefault;
    DebugLine("SquareInterval set to offline value: " + std::to_string(SquareInterval));
    AdInterval = m_adIntervalDefault;
    DebugLine("AdInterval set to offline value: " + std::to_string(AdInterval));
}

}  // namespace game
