// Time-to-text formats shared by the race displays, the walking-challenge time and the prize wheel's countdown.
// Expects a span in seconds (taken to the nearest millisecond); parts of a negative span carry its sign.
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace game {

class TimeFormat {
public:
    enum class Type { None = 0, Hours = 1, Minutes = 2, Seconds = 3 };

    // Minutes (at least one digit), ":", seconds (two digits), ".", hundredths (two digits), each part as asked:
    // 83.456 s with all three read "1:23.45". Whole hours are not shown.
    static std::string GetTimeAsString(float time, bool showMinutes, bool showSeconds, bool showMilliSeconds);
    // One part alone without leading zeros (hours of the day 0..23, minutes 0..59, seconds 0..59); None gives the
    // form below.
    static std::string GetTimeAsString(float seconds, Type type);
    // "3h 5m 07s".
    static std::string GetTimeAsString(float seconds);

    // Binds the walking-challenge time to the race form (done once for the run at start-up).
    [[nodiscard]] static quill::Connection BindWalkChallengeTime();
};

}  // namespace game
