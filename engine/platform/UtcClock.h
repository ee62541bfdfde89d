// The UTC wall clock (real, or simulated for headless runs and tests) and locale-independent date-time text:
// ISO 8601 out, ISO 8601 and a few older general date-and-time forms in. Parsing never throws.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// A UTC point in time to the millisecond (Unix time: no leap seconds).
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;  // as RuntimeSetup::utcStart

// The wall clock of the game. Real by default; simulated, it starts at a given time and moves only through
// Advance (the frame loop passes its unscaled frame time; an app resume passes the seconds spent away). Each
// Runtime has its own, simulated from its setup's start when it has one.
class UtcClock {
public:
    static UtcTime Now();

    // From now on Now() is `start` plus the seconds passed to Advance since.
    static void SetSimulated(UtcTime start);
    // Moves the simulated clock on by `seconds` (no effect on the real clock). Negative or non-finite
    // amounts are ignored with a warning: the clock never runs backwards.
    static void Advance(double seconds);
    // Back to the real clock.
    static void SetReal();
    static bool IsSimulated();
};

// "2026-12-23T08:05:03.250Z": always UTC, always milliseconds, independent of the locale.
std::string FormatIso8601(UtcTime time);

// ISO 8601: "YYYY-MM-DD", optionally followed by 'T' (or a space) and "hh:mm", ":ss" and a fraction
// ('.' or ','; digits beyond milliseconds are cut off), then 'Z', "+hh:mm", "+hhmm", "+hh" (or '-') or nothing
// (read as UTC). Surrounding whitespace is allowed; anything else, or any out-of-range field, yields nullopt.
std::optional<UtcTime> ParseIso8601Utc(std::string_view text);

// A stored date-time: ISO 8601 as above first, then older general date-and-time forms, all read as UTC:
//   "12/23/2026 8:05:03 AM"  month/day/year, with AM/PM (or 上午/下午) or on a 24-hour clock;
//   "23.12.2026 08:05:03"    day.month.year, 24-hour clock;
//   "2026/12/23 08:05:03"    year/month/day, 24-hour clock or with AM/PM (or 上午/下午).
// Seconds and a fraction are optional in these forms. Anything else yields nullopt.
std::optional<UtcTime> ParseDateTime(std::string_view text);

}  // namespace quill
