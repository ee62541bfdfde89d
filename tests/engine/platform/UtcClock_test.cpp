/*
 * Exercises a process-wide UTC clock and the text conversions around it. The clock tests switch
 * between simulated and real time, and the fixture puts the real clock back afterwards. The text
 * tests run tables of accepted and rejected strings through a strict ISO parser and a more
 * tolerant one, comparing results as formatted ISO text. Evenly spaced times and randomly damaged
 * strings then check that formatting and parsing agree.
 */
#include "engine/platform/UtcClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace quill {
namespace {

using namespace std::chrono;

// Builds the expected times from calendar fields by adding the time of day to midnight of the
// date. It validates nothing, so callers must pass a real date.
UtcTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    return UtcTime{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

class UtcClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echo is a global log setting; it is saved here so TearDown can restore whatever the run
        // was started with.
        m_echo = Log::Echo();
        Log::SetEcho(false);
    }
    void TearDown() override {
        UtcClock::SetReal();
        Log::SetEcho(m_echo);
    }

    std::vector<std::string> m_warnings;
    // Declared after m_warnings, so it is built later and destroyed first: the callback never
    // touches a vector that is already gone.
    ScopedLogListener m_listener{[this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) m_warnings.emplace_back(text);
    }};
    bool m_echo = true;
};

TEST_F(UtcClockTest, SimulatedClockMovesOnlyWhenAdvanced) {
    const UtcTime start = At(2026, 12, 23, 8, 5, 3, 250);
    UtcClock::SetSimulated(start);
    EXPECT_TRUE(UtcClock::IsSimulated());
    EXPECT_EQ(UtcClock::Now(), start);
    EXPECT_EQ(UtcClock::Now(), start);

    // Sixty frames of 1/60 s make one second, not 999 ms.
    for (int i = 0; i < 60; ++i) UtcClock::Advance(1.0 / 60.0);
    // Each frame is 16.67 ms. Keeping only whole milliseconds per frame would give 60 * 16 = 960
    // ms, so the clock has to carry the fractions.
    EXPECT_EQ(UtcClock::Now(), start + seconds{1});

    UtcClock::Advance(14400.0);  // a resume after four hours away
    EXPECT_EQ(UtcClock::Now(), start + seconds{14401});

    // Negative, NaN and infinite steps must leave the time alone and log one warning each. The
    // exact count of three also shows that the valid steps before them warned about nothing.
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        UtcClock::Advance(bad);
    EXPECT_EQ(UtcClock::Now(), start + seconds{14401});
    EXPECT_EQ(m_warnings.size(), 3u);

    UtcClock::Advance(1e300);  // clamps instead of overflowing
    // Only a lower bound is checked, as the exact clamp value is not part of the contract here. An
    // overflow that wrapped to a negative time would fail it.
    EXPECT_GT(UtcClock::Now(), start + years{9000});

    UtcClock::SetSimulated(start);  // restarting resets the elapsed time
    EXPECT_EQ(UtcClock::Now(), start);
}

TEST_F(UtcClockTest, RealClockFollowsTheSystemClock) {
    // Starting from a simulated time in 2000 makes a clock that stayed simulated fall far below
    // the lower bound.
    UtcClock::SetSimulated(At(2000, 1, 1, 0, 0, 0));
    UtcClock::SetReal();
    EXPECT_FALSE(UtcClock::IsSimulated());
    // Both bounds are cut to milliseconds like UtcTime itself. Otherwise a bound of 3.2507 s could
    // lie above a reading of 3.250 s taken just after it.
    const auto before = floor<milliseconds>(system_clock::now());
    UtcClock::Advance(3600.0);  // no effect on the real clock
    const UtcTime now = UtcClock::Now();
    const auto after = floor<milliseconds>(system_clock::now());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(UtcClockText, FormatsIso8601WithMilliseconds) {
    // One millisecond before the epoch is a negative count, so the day must be rounded down;
    // rounding towards zero would leave it on 1970-01-01.
    const std::pair<UtcTime, const char*> cases[] = {
        {UtcTime{}, "1970-01-01T00:00:00.000Z"},
        {At(2026, 12, 23, 8, 5, 3, 250), "2026-12-23T08:05:03.250Z"},
        {UtcTime{} - milliseconds{1}, "1969-12-31T23:59:59.999Z"},
        {At(2024, 2, 29, 23, 59, 59, 999), "2024-02-29T23:59:59.999Z"},
        {At(1, 1, 1, 0, 0, 0, 7), "0001-01-01T00:00:00.007Z"},
    };
    for (const auto& [time, text] : cases) EXPECT_EQ(FormatIso8601(time), text);
}

TEST(UtcClockText, FormatAndParseRoundTripToTheMillisecond) {
    // Spread over the years 0000 to 9999 with odd steps, so every field takes many values.
    const UtcTime first = At(0, 1, 1, 0, 0, 0);
    const UtcTime last = At(9999, 12, 31, 23, 59, 59, 999);
    // The range divided by 4999 is about two years per step. The extra 7 ms shifts the millisecond
    // field each time and makes the loop run 4999 times.
    const milliseconds step = (last - first) / 4999 + milliseconds{7};
    int checked = 0;
    for (UtcTime t = first; t <= last; t += step, ++checked) {
        const std::string text = FormatIso8601(t);
        const auto strict = ParseIso8601Utc(text);
        ASSERT_TRUE(strict.has_value()) << text;
        ASSERT_EQ(*strict, t) << text;
        ASSERT_EQ(ParseDateTime(text), t) << text;
    }
    // Guards against a loop that hardly ran and so proved nothing.
    EXPECT_GT(checked, 4000);
}

struct ParseCase {
    const char* text;
    const char* expected;  // ISO text of the result; nullptr when it must not parse
};

// Returns a pointer into one static buffer, valid until the next call with a time. Two results
// must therefore not be used in the same expression.
const char* Parsed(std::optional<UtcTime> time) {
    static std::string text;
    if (!time) return nullptr;
    text = FormatIso8601(*time);
    return text.c_str();
}

// The return type is void because ASSERT_TRUE returns from the function on failure. That leaves
// only this helper, so the caller's loop goes on to the next case. The input text is in each
// message because the loops add no other context.
void ExpectParse(const char* text, const std::optional<UtcTime>& got, const char* expected) {
    if (expected == nullptr) {
        EXPECT_FALSE(got.has_value()) << "'" << text << "' gave " << Parsed(got);
    } else {
        ASSERT_TRUE(got.has_value()) << "'" << text << "'";
        EXPECT_STREQ(Parsed(got), expected) << "'" << text << "'";
    }
}

// Forms of ISO 8601 that both parsers read.
const ParseCase kIsoCases[] = {
    {"2026-12-23T08:05:03.250Z", "2026-12-23T08:05:03.250Z"},
    {"2026-12-23T08:05:03Z", "2026-12-23T08:05:03.000Z"},
    {"2026-12-23 08:05:03", "2026-12-23T08:05:03.000Z"},
    {"2026-12-23t08:05:03z", "2026-12-23T08:05:03.000Z"},
    {"2026-12-23T08:05Z", "2026-12-23T08:05:00.000Z"},
    {"2026-12-23", "2026-12-23T00:00:00.000Z"},
    {"  2026-12-23T08:05:03.250Z\t", "2026-12-23T08:05:03.250Z"},
    {"2026-12-23T08:05:03.5Z", "2026-12-23T08:05:03.500Z"},
    {"2026-12-23T08:05:03,25Z", "2026-12-23T08:05:03.250Z"},
    {"2026-12-23T08:05:03.123999999Z", "2026-12-23T08:05:03.123Z"},
    {"2026-12-23T08:05:03+02:00", "2026-12-23T06:05:03.000Z"},
    {"2026-12-23T08:05:03.250-05:30", "2026-12-23T13:35:03.250Z"},
    {"2026-12-23T08:05:03+0800", "2026-12-23T00:05:03.000Z"},
    {"2026-01-01T00:30:00+01", "2025-12-31T23:30:00.000Z"},
    {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
    {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00.000Z"},
};

// Older general date-and-time forms, which only ParseDateTime reads.
const ParseCase kGeneralCases[] = {
    {"12/23/2026 8:05:03 AM", "2026-12-23T08:05:03.000Z"},
    {"12/23/2026 8:05:03 PM", "2026-12-23T20:05:03.000Z"},
    {"12/23/2026 12:05:03 AM", "2026-12-23T00:05:03.000Z"},
    {"12/23/2026 12:05:03 PM", "2026-12-23T12:05:03.000Z"},
    {"1/2/2026 9:07 pm", "2026-01-02T21:07:00.000Z"},
    {"12/23/2026 20:05:03", "2026-12-23T20:05:03.000Z"},
    {"12/23/2026  8:05:03.75  AM ", "2026-12-23T08:05:03.750Z"},
    {"23.12.2026 08:05:03", "2026-12-23T08:05:03.000Z"},
    {"1.2.2026 8:05", "2026-02-01T08:05:00.000Z"},
    {"2026/12/23 08:05:03", "2026-12-23T08:05:03.000Z"},
    {"2026/1/5 8:05:03", "2026-01-05T08:05:03.000Z"},
    {"2026/12/23 \xE4\xB8\x8B\xE5\x8D\x88 8:05:03", "2026-12-23T20:05:03.000Z"},  // 下午
    {"2026/12/23 8:05:03 \xE4\xB8\x8A\xE5\x8D\x88", "2026-12-23T08:05:03.000Z"},  // 上午
};

// Neither parser reads these.
const char* const kGarbage[] = {
    "",
    " ",
    "garbage",
    "2026",
    "2026-12",
    "2026-12-23T",
    "2026-13-01T00:00:00Z",   // month 13
    "2026-00-10T00:00:00Z",   // month 0
    "2026-02-29T00:00:00Z",   // not a leap year
    "2026-04-31T00:00:00Z",   // April has 30 days
    "2026-12-32T00:00:00Z",
    "2026-12-23T25:00:00Z",   // hour 25
    "2026-12-23T24:00:00Z",
    "2026-12-23T08:60:00Z",
    "2026-12-23T08:05:60Z",
    "2026-12-23T08:05:03.Z",
    "2026-12-23T08:05:03.1234567890Z",
    "2026-12-23T08:05:03+24:00",
    "2026-12-23T08:05:03+02:",
    "2026-12-23T08:05:03+021",
    "2026-12-23T08:05:03ZZ",
    "2026-12-23T08:05:03Z trailing",
    "2026-12-23X08:05:03Z",
    "26-12-23T08:05:03Z",
    "20261-12-23T08:05:03Z",
    "99999999999999999999-12-23T08:05:03Z",
    "2026-99999999999999999999-23",
    "12/23/2026 99999999999999999999:05:03",
    "-2026-12-23T08:05:03Z",
    "13/23/2026 8:05:03 AM",  // month 13
    "23/12/2026 08:05:03",    // day first with slashes is not a form we read
    "12/23/2026 13:05:03 PM", // 13 o'clock with a marker
    "12/23/2026 0:05:03 AM",
    "12/23/2026 25:05:03",
    "12/23/26 8:05:03 AM",    // two-digit year
    "12/23/2026",             // a general form without its time
    "12/23/2026 8:05:03 XM",
    "12/23/2026 8:05:03 AM PM",
    "12/23/2026 AM 8:05:03 PM",
    "32.12.2026 08:05:03",
    "23.13.2026 08:05:03",
    "2026/12/23 08:05:61",
    "2026/12/23/08:05:03",
    "12.23.2026.08:05:03",
    "\xE4\xB8\x8B\xE5\x8D\x88",
    "\xff\xfe\xfd",
};

TEST(UtcClockText, ParsesIso8601Forms) {
    for (const ParseCase& c : kIsoCases) {
        // Offsets are subtracted to reach UTC: 08:05:03+02:00 becomes 06:05:03, and 00:30 at +01
        // on 1 January falls back to 23:30 on 31 December.
        ExpectParse(c.text, ParseIso8601Utc(c.text), c.expected);
        ExpectParse(c.text, ParseDateTime(c.text), c.expected);
    }
}

// Each form is tried twice: the tolerant parser must give the expected time and the strict one
// must refuse it. With a marker, 12 AM is hour 0 and 12 PM stays 12.
TEST(UtcClockText, ParsesOlderGeneralFormsOnlyInTheTolerantParse) {
    for (const ParseCase& c : kGeneralCases) {
        ExpectParse(c.text, ParseDateTime(c.text), c.expected);
        ExpectParse(c.text, ParseIso8601Utc(c.text), nullptr);
    }
}

TEST(UtcClockText, GarbageYieldsNothing) {
    for (const char* text : kGarbage) {
        ExpectParse(text, ParseDateTime(text), nullptr);
        ExpectParse(text, ParseIso8601Utc(text), nullptr);
    }
    // An embedded NUL is part of the text, not its end.
    const std::string withNul("2026-12-23T08:05:03Z\0", 21);
    // The explicit length of 21 keeps the NUL after the 20 visible characters. Without it the
    // string would end at the NUL and be a valid time.
    EXPECT_FALSE(ParseDateTime(withNul).has_value());
    EXPECT_FALSE(ParseIso8601Utc(withNul).has_value());
}

TEST(UtcClockText, CutOffAndScrambledTextNeverBreaksTheParsers) {
    // Every prefix of a valid text, and random mutations of it, either parse to a valid time or to nothing.
    std::mt19937 random(12345);
    // One sample for each family of forms, including a multi-byte day marker that prefixes and
    // edits can cut in the middle.
    const std::string samples[] = {"2026-12-23T08:05:03.250+05:30", "12/23/2026 8:05:03 PM", "23.12.2026 08:05:03",
                                   "2026/12/23 \xE4\xB8\x8B\xE5\x8D\x88 8:05:03"};
    // The last three entries are single bytes of a UTF-8 character, picked one at a time, so
    // mutated text is often invalid UTF-8.
    const std::string alphabet = "0123456789-/.:+ TZAPM\xE4\xB8\x8B";
    for (const std::string& sample : samples) {
        for (size_t n = 0; n <= sample.size(); ++n) {
            // The view is not terminated at n; the rest of the sample follows in memory, so a
            // parser that ignored the length would read on into it.
            const std::string_view prefix(sample.data(), n);
            if (auto t = ParseDateTime(prefix)) {
                // Which time a prefix gives is left open. It only has to survive formatting and
                // parsing again, so a result out of the printable range would fail.
                EXPECT_EQ(ParseDateTime(FormatIso8601(*t)), t);
            }
        }
        for (int round = 0; round < 2000; ++round) {
            std::string text = sample;
            // One to three edits overwrite bytes in place, so the length stays the same. Positions
            // may repeat and a byte may be replaced by itself, so some texts remain valid and
            // reach the check below.
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int e = 0; e < edits; ++e)
                text[random() % text.size()] = alphabet[random() % alphabet.size()];
            if (auto t = ParseDateTime(text)) {
                EXPECT_EQ(ParseDateTime(FormatIso8601(*t)), t) << text;
            }
        }
    }
}

}  // namespace
}  // namespace quill
