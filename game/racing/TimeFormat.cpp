/*
 * Turns a span in seconds into text. The public formats share one splitting step, so they round
 * alike, and differ in which parts they print and how they pad them. A binding made at static
 * initialisation also gives the walking challenge the race form.
 */
#include "game/racing/TimeFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/ingame_ui/WalkChallengeHUD.h"

namespace game {
namespace {

// The parts of a span, each truncated toward zero so a negative span gives negative parts.
struct Parts {
    std::int64_t hours, minutes, seconds, hundredths;
};

// Rounding to whole milliseconds comes first because 0.29 as a float lies just below 0.29 and
// would be cut to 28 hundredths. 3725.678 s becomes 3725678 ms: 1 hour, 2 minutes, 5 seconds, 67
// hundredths. Hours wrap at 24, so 25 hours give 1; infinity and NaN count as zero.
Parts Split(float time) {
    const double ms = std::isfinite(time) ? std::round(static_cast<double>(time) * 1000.0) : 0.0;
    const auto total = static_cast<std::int64_t>(ms);
    return Parts{(total / 3'600'000) % 24, (total / 60'000) % 60, (total / 1000) % 60, (total % 1000) / 10};
}

// The sign is written before the padding, so -5 gives "-05".
std::string TwoDigits(std::int64_t v) {
    const std::int64_t a = std::llabs(v);
    // Appended piece by piece (GCC 12 warns, -Wrestrict, on the inlined insert of "0" + to_string(a)).
    std::string out = v < 0 ? "-" : "";
    if (a < 10) out += '0';
    return out.append(std::to_string(a));
}

// The walking-challenge time shows the race form for the whole run.
const quill::Connection kWalkChallengeFormat = TimeFormat::BindWalkChallengeTime();

}  // namespace

quill::Connection TimeFormat::BindWalkChallengeTime() {
    return WalkChallengeHUD::FormatTime.Bind(
        [](float seconds) { return TimeFormat::GetTimeAsString(seconds, true, true, true); });
}

std::string TimeFormat::GetTimeAsString(float time, bool showMinutes, bool showSeconds, bool showMilliSeconds) {
    const Parts p = Split(time);
    std::string text;
    if (showMinutes) {
        text += std::to_string(p.minutes);
        if (!showSeconds) return showMilliSeconds ? text + TwoDigits(p.hundredths) : text;
        text += ":";
    } else if (!showSeconds) {
        return showMilliSeconds ? TwoDigits(p.hundredths) : std::string();
    }
    text += TwoDigits(p.seconds);
    if (showMilliSeconds) text.append(".").append(TwoDigits(p.hundredths));
    return text;
}

std::string TimeFormat::GetTimeAsString(float seconds, Type type) {
    const Parts p = Split(seconds);
    switch (type) {
        case Type::Hours: return std::to_string(p.hours);
        case Type::Minutes: return std::to_string(p.minutes);
        case Type::Seconds: return std::to_string(p.seconds);
        case Type::None: break;
    }
    // Reached for None and for a value outside the enum.
    return GetTimeAsString(seconds);
}

std::string TimeFormat::GetTimeAsString(float seconds) {
    const Parts p = Split(seconds);
    return std::to_string(p.hours) + "h " + std::to_string(p.minutes) + "m " + TwoDigits(p.seconds) + "s";
}

}  // namespace game
