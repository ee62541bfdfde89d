// The three time-to-text forms, and the walking-challenge time bound to the race form.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/ingame_ui/WalkChallengeHUD.h"
#include "game/racing/TimeFormat.h"

namespace game {
namespace {

// Minutes carry no leading zero, while seconds and hundredths take two digits. Hundredths are cut,
// not rounded: 83.456 gives 45, and 59.999 stays 0:59.99 instead of rolling over to 1:00.00. Whole
// hours drop out, so 3725 s, which is 62 min 5 s, reads 2:05.00. With the seconds switched off no
// separator is left, and 1 and 45 run together as 145.
TEST(TimeFormatTest, FlagsPickThePartsOfTheRaceForm) {
    struct Case {
        float time;
        bool m, s, ms;
        std::string expected;
    };
    for (const Case& c : {Case{83.456f, true, true, true, "1:23.45"}, Case{83.456f, true, true, false, "1:23"},
                          Case{83.456f, true, false, true, "145"}, Case{83.456f, true, false, false, "1"},
                          Case{83.456f, false, true, true, "23.45"}, Case{83.456f, false, false, true, "45"},
                          Case{83.456f, false, false, false, ""}, Case{3725.0f, true, true, true, "2:05.00"},
                          Case{0.0f, true, true, true, "0:00.00"}, Case{59.999f, true, true, true, "0:59.99"}}) {
        EXPECT_EQ(TimeFormat::GetTimeAsString(c.time, c.m, c.s, c.ms), c.expected)
            << c.time << " " << c.m << c.s << c.ms;
    }
}

TEST(TimeFormatTest, TypedPartsHaveNoLeadingZeroAndNoneIsTheLongForm) {
    // 11107 s, chosen so that hours, minutes and seconds all differ and a mixed-up part shows.
    const float t = 3 * 3600 + 5 * 60 + 7;
    EXPECT_EQ(TimeFormat::GetTimeAsString(t, TimeFormat::Type::Hours), "3");
    EXPECT_EQ(TimeFormat::GetTimeAsString(t, TimeFormat::Type::Minutes), "5");
    EXPECT_EQ(TimeFormat::GetTimeAsString(t, TimeFormat::Type::Seconds), "7");
    EXPECT_EQ(TimeFormat::GetTimeAsString(t, TimeFormat::Type::None), "3h 5m 07s");
    EXPECT_EQ(TimeFormat::GetTimeAsString(t), "3h 5m 07s");
    EXPECT_EQ(TimeFormat::GetTimeAsString(14400.0f), "4h 0m 00s");
}

TEST(TimeFormatTest, NegativeSpansCarryTheirSignAndBadNumbersReadZero) {
    EXPECT_EQ(TimeFormat::GetTimeAsString(-5.0f, TimeFormat::Type::Seconds), "-5");
    // -65 s splits into -1 min and -5 s; the sign stays on both parts and the seconds are still
    // padded to two digits after it.
    EXPECT_EQ(TimeFormat::GetTimeAsString(-65.0f), "0h -1m -05s");
    EXPECT_EQ(TimeFormat::GetTimeAsString(std::numeric_limits<float>::quiet_NaN()), "0h 0m 00s");
}

TEST(TimeFormatTest, TheWalkChallengeTimeUsesTheRaceForm) {
    quill::Connection binding = TimeFormat::BindWalkChallengeTime();
    // The fallback text turns a missing binding into a readable mismatch.
    EXPECT_EQ(WalkChallengeHUD::FormatTime.Call(83.456f).value_or("unbound"), "1:23.45");
}

}  // namespace
}  // namespace game
