// Suspend and resume bookkeeping: seconds since the suspend, the launch resume, the stored stamp.
#include <gtest/gtest.h>

#include "game/core/TimeManager.h"
#include "game/progress/PrefsX.h"
#include "support/GameFixture.h"

namespace game {
namespace {

// Checks how the time away from the app is measured, stored and announced. Boot registers a scene
// holding one TimeManager and loads it; the tests then queue suspends and resumes, step frames so
// that these are handled, and move the simulated clock by hand. Results are read from the
// manager's field, the two static events and the stored preferences.
class TimeManagerTest : public test::GameFixture {
protected:
    TimeManager& Boot() {
        scenes.Add("Init", [] { quill::GameObject::Create("TimeManager")->AddComponent<TimeManager>(); });
        runtime->LoadSceneNow("Init");
        return *TimeManager::Instance;
    }
};

TEST_F(TimeManagerTest, FirstResumeAfterInstallOnlyClearsTheFlag) {
    // Starting at -1 tells an event that was not raised apart from one raised with 0 seconds.
    int raised = -1;
    quill::Connection c = TimeManager::OnApplicationUnpaused.Subscribe([&](int s) { raised = s; });
    TimeManager& tm = Boot();
    Step();
    EXPECT_TRUE(PrefsX::GetBool(TimeManager::IsFirstLaunchEverKey, true)) << "the boot's first frame runs first";
    Step();  // the launch resume
    EXPECT_FALSE(PrefsX::GetBool(TimeManager::IsFirstLaunchEverKey, true));
    EXPECT_EQ(tm.SecondsSinceSuspend, 0);
    EXPECT_EQ(raised, -1);
}

TEST_F(TimeManagerTest, ResumeCountsWholeSecondsSinceTheSuspend) {
    int raised = -1;
    quill::Connection c = TimeManager::OnApplicationUnpaused.Subscribe([&](int s) { raised = s; });
    int paused = 0;
    quill::Connection p = TimeManager::OnApplicationPaused.Subscribe([&] { ++paused; });
    TimeManager& tm = Boot();
    Step();
    runtime->QueueAppSuspend();
    Step();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(Prefs().GetString(TimeManager::SuspendTimeStampKey), quill::FormatIso8601(quill::UtcClock::Now()));
    // The fraction is dropped: 90.7 s is reported as 90, where rounding would give 91.
    quill::UtcClock::Advance(90.7);
    runtime->QueueAppResume();
    Step();
    EXPECT_EQ(tm.SecondsSinceSuspend, 90);
    EXPECT_EQ(raised, 90);
}

TEST_F(TimeManagerTest, LaunchReadsTheStoredStampInAnyKnownForm) {
    struct Case {
        std::string stamp;
        int expected;
    };
    // The simulated clock stands at 2026-12-23 08:00:00 UTC.
    for (const Case& c : {Case{"2026-12-23T07:58:29.300Z", 90}, Case{"12/23/2026 7:59:00 AM", 60},
                          Case{"not a date", 0}, Case{"", 0}}) {
        Relaunch();
        // The stamp has to be stored before Boot, since the value is checked straight after
        // loading, with no frame stepped.
        Prefs().SetString(TimeManager::SuspendTimeStampKey, c.stamp);
        EXPECT_EQ(Boot().SecondsSinceSuspend, c.expected) << c.stamp;
    }
}

TEST_F(TimeManagerTest, SecondsBetweenTruncatesTowardZero) {
    quill::UtcTime t0 = quill::UtcClock::Now();
    EXPECT_EQ(TimeManager::SecondsBetweenDateTimes(t0 + std::chrono::milliseconds(90700), t0), 90);
    // Swapping the arguments gives -90.7 s, which becomes -90; rounding down would give -91.
    EXPECT_EQ(TimeManager::SecondsBetweenDateTimes(t0, t0 + std::chrono::milliseconds(90700)), -90);
}

}  // namespace
}  // namespace game
