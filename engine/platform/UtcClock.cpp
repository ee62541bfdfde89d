/*
 * Supplies the time, real or simulated, and converts it to and from text. The clock state sits
 * behind one mutex; simulated time is a start plus accumulated seconds, turned into milliseconds
 * only when read. Parsing moves a Cursor through the text and fills a Fields, which ToTime checks
 * and turns into UTC. ParseDateTime tries the ISO grammar first and starts again from the
 * beginning with the general one.
 */
#include "engine/platform/UtcClock.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/RunWide.h"

namespace quill {
namespace {

using namespace std::chrono;

// The simulated clock stops here (about 9,500 years on), far from overflowing milliseconds.
constexpr double kMaxSimulatedSeconds = 3.0e11;

// The wall clock of one runtime: simulated from the setup's start, or real without one.
struct ClockState {
    // Without a start in the setup, `start` is just the epoch and goes unread while the clock is
    // real.
    explicit ClockState(const RuntimeSetup& setup)
        : simulated(setup.utcStart.has_value()), start(setup.utcStart.value_or(UtcTime{})) {}
    std::mutex mutex;
    bool simulated;
    UtcTime start;
    double elapsed = 0.0;  // simulated seconds since `start`
};
const bool kInstalled = RunWide<ClockState>::Register("utc_clock");

ClockState& Clock() { return RunWide<ClockState>::Get(); }

// A read position in a date-time text. Every read checks the end first, so no input can overrun it.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    size_t Position() const { return m_pos; }

    bool Eat(char c) {
        if (AtEnd() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    // Case-insensitive for ASCII letters.
    bool EatText(std::string_view word) {
        // The position never passes the end, so this subtraction can't wrap. A mismatch consumes
        // nothing, which lets callers try several words in turn from the same place.
        if (m_text.size() - m_pos < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            if (Lower(m_text[m_pos + i]) != Lower(word[i])) return false;
        }
        m_pos += word.size();
        return true;
    }
    int SkipSpaces() {
        int count = 0;
        while (!AtEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
            ++count;
        }
        return count;
    }
    // Reads between `minCount` and `maxCount` decimal digits (at most 9, so the value always fits).
    bool Digits(int minCount, int maxCount, int& value) {
        // Digits read before a failure stay consumed; ReadZone relies on this to tell one stray
        // digit from none.
        int count = 0;
        value = 0;
        while (count < maxCount && !AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++count;
        }
        return count >= minCount;
    }
    // A fraction of a second after its decimal sign, as milliseconds (cut off, not rounded).
    bool Fraction(int& milliseconds) {
        int digits = 0;
        milliseconds = 0;
        while (!AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            // Digits after the third are read but dropped, and a tenth one fails: "1239" gives
            // 123.
            if (digits < 3) milliseconds = milliseconds * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            if (++digits > 9) return false;
        }
        // Short fractions are scaled up: "25" gives 25, then 250 milliseconds.
        for (int d = digits; d < 3; ++d) milliseconds *= 10;
        return digits > 0;
    }

private:
    static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    std::string_view m_text;
    size_t m_pos = 0;
};

struct Fields {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int offsetMinutes = 0;  // local time minus UTC
};

// The one place where field ranges are enforced for both grammars, so the readers may pass on
// values such as month 13.
std::optional<UtcTime> ToTime(const Fields& f) {
    if (f.year < 0 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31) return std::nullopt;
    const year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)}, day{static_cast<unsigned>(f.day)}};
    // Catches days the month lacks, such as 30 February, or 29 February outside a leap year.
    if (!date.ok()) return std::nullopt;
    if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59 ||
        f.millisecond < 0 || f.millisecond > 999)
        return std::nullopt;
    // The offset is local minus UTC, so it is subtracted: 08:05 at +02:00 becomes 06:05 UTC, and
    // the date shifts by itself when this crosses midnight.
    return UtcTime{sys_days{date}} + hours{f.hour} + minutes{f.minute} + seconds{f.second} +
           milliseconds{f.millisecond} - minutes{f.offsetMinutes};
}

// ":ss" and a fraction, both optional, after "hh:mm".
bool ReadSeconds(Cursor& c, Fields& f) {
    if (!c.Eat(':')) return true;
    if (!c.Digits(2, 2, f.second)) return false;
    // A decimal sign needs at least one digit after it, so "08:05:03." is refused.
    if (c.Eat('.') || c.Eat(',')) return c.Fraction(f.millisecond);
    return true;
}

// "Z", "+hh:mm", "+hhmm", "+hh", the same with '-', or nothing.
bool ReadZone(Cursor& c, Fields& f) {
    if (c.Eat('Z') || c.Eat('z')) return true;
    int sign = 0;
    if (c.Eat('+')) sign = 1;
    else if (c.Eat('-')) sign = -1;
    else return true;
    int h = 0, m = 0;
    if (!c.Digits(2, 2, h)) return false;
    const bool colon = c.Eat(':');
    // Minutes may be missing only if nothing follows the hours. "+05" passes, while "+05:" fails
    // because of the colon and "+053" because one digit moved the position.
    const size_t before = c.Position();
    if (!c.Digits(2, 2, m)) {
        if (colon || c.Position() != before) return false;
        m = 0;
    }
    if (h > 23 || m > 59) return false;
    // The sign covers hours and minutes together: "-03:30" gives -210.
    f.offsetMinutes = sign * (h * 60 + m);
    return true;
}

std::optional<UtcTime> ParseIso(std::string_view text) {
    Cursor c(text);
    Fields f;
    c.SkipSpaces();
    if (!c.Digits(4, 4, f.year) || !c.Eat('-') || !c.Digits(2, 2, f.month) || !c.Eat('-') || !c.Digits(2, 2, f.day))
        return std::nullopt;
    const int spaces = c.SkipSpaces();
    if (c.AtEnd()) return ToTime(f);  // a date alone: its midnight
    // The separator: 'T', or the spaces just skipped.
    const bool separated = c.Eat('T') || c.Eat('t') || spaces > 0;
    if (!separated) return std::nullopt;
    if (!c.Digits(2, 2, f.hour) || !c.Eat(':') || !c.Digits(2, 2, f.minute)) return std::nullopt;
    if (!ReadSeconds(c, f) || !ReadZone(c, f)) return std::nullopt;
    c.SkipSpaces();
    // The zone must follow the time directly; in "08:05 +02:00" the space ends the time, and the
    // rest is refused here.
    if (!c.AtEnd()) return std::nullopt;
    return ToTime(f);
}

// The morning and afternoon markers of Chinese date-time texts (上午, 下午), in UTF-8.
constexpr std::string_view kMorning = "\xE4\xB8\x8A\xE5\x8D\x88";
constexpr std::string_view kAfternoon = "\xE4\xB8\x8B\xE5\x8D\x88";

// 0: none, 1: before noon, 2: after noon.
int ReadMeridiem(Cursor& c) {
    if (c.EatText("AM") || c.EatText("A.M.") || c.EatText(kMorning)) return 1;
    if (c.EatText("PM") || c.EatText("P.M.") || c.EatText(kAfternoon)) return 2;
    return 0;
}

// "h:mm[:ss[.fff]]" with an optional marker before or after, then the end of the text.
bool ReadGeneralTime(Cursor& c, Fields& f) {
    int meridiem = ReadMeridiem(c);
    if (meridiem != 0) c.SkipSpaces();
    if (!c.Digits(1, 2, f.hour) || !c.Eat(':') || !c.Digits(2, 2, f.minute) || !ReadSeconds(c, f)) return false;
    c.SkipSpaces();
    // A marker is looked for at the end only if none stood in front, so a text with both fails the
    // end check.
    if (meridiem == 0) {
        meridiem = ReadMeridiem(c);
        c.SkipSpaces();
    }
    if (!c.AtEnd()) return false;
    if (meridiem != 0) {
        if (f.hour < 1 || f.hour > 12) return false;
        // Hour 12 counts as 0 before the half day is added: 12 AM gives 0, 12 PM gives 12 and 8 PM
        // gives 20.
        f.hour = f.hour % 12 + (meridiem == 2 ? 12 : 0);
    }
    return true;
}

std::optional<UtcTime> ParseGeneral(std::string_view text) {
    Cursor c(text);
    Fields f;
    c.SkipSpaces();
    const size_t start = c.Position();
    int first = 0;
    if (!c.Digits(1, 4, first)) return std::nullopt;
    // The number of digits, not the value, picks the order of the fields, so "0012/1/2" starts
    // with a year and "12/1/2026" with a month.
    const bool fourDigits = c.Position() - start == 4;
    if (fourDigits) {
        // year/month/day
        f.year = first;
        if (!c.Eat('/') || !c.Digits(1, 2, f.month) || !c.Eat('/') || !c.Digits(1, 2, f.day)) return std::nullopt;
    } else if (c.Eat('/')) {
        // month/day/year
        f.month = first;
        if (!c.Digits(1, 2, f.day) || !c.Eat('/') || !c.Digits(4, 4, f.year)) return std::nullopt;
    } else if (c.Eat('.')) {
        // day.month.year
        f.day = first;
        if (!c.Digits(1, 2, f.month) || !c.Eat('.') || !c.Digits(4, 4, f.year)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Unlike ParseIso, this grammar needs a space and a time after the date; "12/23/2026" alone
    // yields nullopt. The offset stays 0, so the result is read as UTC.
    if (c.SkipSpaces() == 0 || !ReadGeneralTime(c, f)) return std::nullopt;
    return ToTime(f);
}

}  // namespace

UtcTime UtcClock::Now() {
    ClockState& state = Clock();
    std::lock_guard lock(state.mutex);
    if (!state.simulated) return time_point_cast<milliseconds>(system_clock::now());
    // Rounding happens on each read and never goes back into `elapsed`, so steps shorter than a
    // millisecond still add up over many frames.
    return state.start + milliseconds{std::llround(state.elapsed * 1000.0)};
}

void UtcClock::SetSimulated(UtcTime start) {
    ClockState& state = Clock();
    std::lock_guard lock(state.mutex);
    state.simulated = true;
    state.start = start;
    state.elapsed = 0.0;
}

void UtcClock::Advance(double seconds) {
    // Checked before anything is added, since a single NaN would stay in `elapsed` through every
    // later sum. The warning appears even while the clock is real.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::Warning("UtcClock: ignored an advance by " + std::to_string(seconds) + " seconds");
        return;
    }
    ClockState& state = Clock();
    std::lock_guard lock(state.mutex);
    if (!state.simulated) return;
    state.elapsed += seconds;
    // The cap keeps the product in Now() near 3e14 milliseconds, well within 64 bits, however
    // large the step was.
    if (state.elapsed > kMaxSimulatedSeconds) state.elapsed = kMaxSimulatedSeconds;
}

void UtcClock::SetReal() {
    ClockState& state = Clock();
    std::lock_guard lock(state.mutex);
    state.simulated = false;
    state.elapsed = 0.0;
}

bool UtcClock::IsSimulated() {
    ClockState& state = Clock();
    std::lock_guard lock(state.mutex);
    return state.simulated;
}

std::string FormatIso8601(UtcTime time) {
    // floor rounds towards the past, so the time of day is never negative before 1970: one
    // millisecond before the epoch prints as 1969-12-31T23:59:59.999Z.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{time - day};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::optional<UtcTime> ParseIso8601Utc(std::string_view text) { return ParseIso(text); }

std::optional<UtcTime> ParseDateTime(std::string_view text) {
    // No text fits both grammars: after a four-digit year this one needs '-', and ParseGeneral
    // needs '/'.
    if (auto time = ParseIso(text)) return time;
    return ParseGeneral(text);
}

}  // namespace quill
