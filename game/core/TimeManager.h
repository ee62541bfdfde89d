// Wall-clock bookkeeping across app suspensions: the seconds since the last suspend, at launch and on resume,
// and the static pause and resume events. The suspend stamp is stored as ISO 8601 UTC text.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/platform/UtcClock.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class TimeManager : public SingletonBehaviour<TimeManager> {
public:
    static inline const std::string SuspendTimeStampKey = "SuspendTimeStamp";
    static inline const std::string IsFirstLaunchEverKey = "IsFirstLaunchEver";

    // Whole seconds between the last stored suspend and the last launch or resume; 0 until set.
    int SecondsSinceSuspend = 0;

    static inline quill::Event<> OnApplicationPaused;
    static inline quill::Event<int> OnApplicationUnpaused;

    // Whole seconds of `a` minus `b`, truncated toward zero.
    static int SecondsBetweenDateTimes(quill::UtcTime a, quill::UtcTime b);
    // Empty text is now; otherwise the stored stamp, and now (so 0 seconds) when it can't be read.
    static quill::UtcTime ConvertStringToDateTime(const std::string& text);

protected:
    void OnRegistered() override;
    void OnAppSuspend() override;
    void OnAppResume() override;
};

}  // namespace game
