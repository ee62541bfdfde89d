/*
 * Turns a custom event into one "analytics" trace record, passing its name unchanged.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/Trace.h"

namespace game {

void AnalyticsManager::ReportCustomEvent(const std::string& customEvent) {
    quill::Trace::Emit("analytics", {{"name", customEvent}});
}

}  // namespace game
