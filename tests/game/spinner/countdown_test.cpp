// The free-spin countdown with a manual clock: frames in every scene in unscaled time, suspensions, relaunches,
// a clock set back and a stored value that is not a number.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/UtcClock.h"
#include "game/core/TimeManager.h"
#include "game/spinner/SpinnerClock.h"
#include "game/spinner/SpinnerTimer.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

constexpr double kDt = 1.0 / 3.0;  // large frames keep hours of play short to step

class CountdownTest : public GameFixture {
protected:
    CountdownTest() {
        scenes.Add("Init", [] {
            quill::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
            quill::GameObject::Create("SpinnerClock")->AddComponent<SpinnerClock>();
        });
        scenes.Add("Level", [] { quill::GameObject::Create("Level"); });
    }
    // As the app's start: the boot scene, the timer's start-up, the launch resume in the second frame.
    void Launch() {
        ASSERT_TRUE(runtime->LoadSceneNow("Init"));
        SpinnerTimer::InitializeTime();
        Step(2, kDt);
    }
    // A suspend whose stamp reads `seconds` in the future: the clock was set back meanwhile.
    void SuspendWithClockSetBack(double seconds) {
        runtime->QueueAppSuspend();
        Step(1, kDt);
        quill::Preferences::Current().SetString(
            TimeManager::SuspendTimeStampKey,
            quill::FormatIso8601(quill::UtcClock::Now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000))));
        runtime->QueueAppResume();
        Step(1, kDt);
    }
    void SuspendFor(double seconds) {
        runtime->QueueAppSuspend();
        Step(1, kDt);
        quill::UtcClock::Advance(seconds);
        runtime->QueueAppResume();
        Step(1, kDt);
    }
    // Suspends, then launches again `seconds` after the suspend.
    void RelaunchAfter(double seconds) {
        runtime->QueueAppSuspend();
        Step(1, kDt);
        const quill::UtcTime suspendedAt = quill::UtcClock::Now();
        Relaunch();
        const std::chrono::duration<double> gap = suspendedAt - quill::UtcClock::Now();
        quill::UtcClock::Advance(gap.count() + seconds);
        Launch();
    }
    static float Left() { return SpinnerTimer::TimeLeftForSpinInSeconds; }
};

TEST_F(CountdownTest, AFreeSpinUsedAtNoonComesBackAtFourAcrossASuspension) {
    Launch();
    SpinnerTimer::ResetTimer();  // the spin at 12:00
    SuspendFor(3600.0);
    EXPECT_NEAR(Left(), 14400.0f - 3600.0f, 2.0f);
    Step(static_cast<int>(10800.0 / kDt) - 6, kDt);
    EXPECT_FALSE(SpinnerTimer::FreeSpinActive());
    Step(12, kDt);
    EXPECT_TRUE(SpinnerTimer::FreeSpinActive()) << "at 16:00";
}

TEST_F(CountdownTest, ARelaunchCountsTheGapOnceAndFromTheStoredValue) {
    Launch();
    SpinnerTimer::ResetTimer();
    Step(30, kDt);  // ten seconds of play, stored at the suspend
    RelaunchAfter(3600.0);
    EXPECT_NEAR(Left(), 14400.0f - 10.0f - 3600.0f, 2.0f) << "the launch resume does not count the gap again";
}

TEST_F(CountdownTest, TimeInALevelCountsInUnscaledTimeEvenWhilePaused) {
    Launch();
    SpinnerTimer::ResetTimer();
    runtime->LoadSceneNow("Level");
    quill::Time::SetTimeScale(0.0);  // the pause page
    Step(static_cast<int>(3600.0 / kDt), kDt);
    quill::Time::SetTimeScale(1.0);
    EXPECT_NEAR(Left(), 14400.0f - 3600.0f, 2.0f);
    SuspendFor(3600.0);  // suspended in the level
    EXPECT_NEAR(Left(), 14400.0f - 7200.0f, 2.0f);
}

TEST_F(CountdownTest, AClockSetBackOrAStoredValueThatIsNotANumberNeverLengthensTheWait) {
    Launch();
    SpinnerTimer::TimeLeftForSpinInSeconds = 600.0f;
    SuspendWithClockSetBack(7200.0);
    EXPECT_NEAR(Left(), 600.0f + 7200.0f, 1.0f) << "only up to a full cooldown";
    SpinnerTimer::ResetTimer();
    SuspendWithClockSetBack(7200.0);
    EXPECT_NEAR(Left(), 14400.0f, 0.5f) << "clamped on the resume, then one frame";

    quill::Preferences::Current().SetFloat(SpinnerTimer::m_keyID, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(SpinnerTimer::RemainingAfter(100), 14400.0f - 100.0f);
    EXPECT_TRUE(LoggedContaining("SpinnerTimeLeft"));
}

}  // namespace
}  // namespace game::test
