// Custom analytics events, sent at fixed points of the game. No analytics service is attached: an event is
// recorded nowhere, only written to the run trace (when tracing is on) so that runs show what would be sent.
#pragma once

#include <string>

namespace game {

class AnalyticsManager {
public:
    static void ReportCustomEvent(const std::string& customEvent);
};

}  // namespace game
