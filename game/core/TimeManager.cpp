/*
 * Measures how long the app was away by storing a time stamp at suspend and subtracting it from
 * the clock at launch and on resume. OnRegistered handles the launch and raises no event, while
 * OnAppResume also passes the seconds to the listeners of OnApplicationUnpaused.
 */
#include "game/core/TimeManager.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/progress/PrefsX.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<TimeManager>("TimeManager", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &TimeManager::m_dontDestroyOnLoad);
});
}  // namespace

int TimeManager::SecondsBetweenDateTimes(quill::UtcTime a, quill::UtcTime b) {
    auto ms = (a - b).count();
    // 1999 ms gives 1 and -1999 ms gives -1; the result is negative when the clock was set back in
    // between.
    return static_cast<int>(ms / 1000);  // integer division truncates toward zero
}

quill::UtcTime TimeManager::ConvertStringToDateTime(const std::string& text) {
    if (text.empty()) return quill::UtcClock::Now();
    if (auto parsed = quill::ParseDateTime(text)) return *parsed;
    quill::Log::Warning("Couldn't read the suspend time stamp \"" + text + "\"; counting 0 seconds");
    return quill::UtcClock::Now();
}

void TimeManager::OnRegistered() {
    quill::Preferences& prefs = quill::Preferences::Current();
    if (prefs.HasKey(SuspendTimeStampKey))
        SecondsSinceSuspend =
            SecondsBetweenDateTimes(quill::UtcClock::Now(), ConvertStringToDateTime(prefs.GetString(SuspendTimeStampKey)));
}

void TimeManager::OnAppSuspend() {
    OnApplicationPaused.Raise();
    quill::Preferences::Current().SetString(SuspendTimeStampKey, quill::FormatIso8601(quill::UtcClock::Now()));
}

void TimeManager::OnAppResume() {
    // A missing key reads as true, so the first resume only clears the flag, leaving
    // SecondsSinceSuspend alone and raising no event.
    if (PrefsX::GetBool(IsFirstLaunchEverKey, true)) {
        PrefsX::SetBool(IsFirstLaunchEverKey, false);
        return;
    }
    std::string stamp = quill::Preferences::Current().GetString(SuspendTimeStampKey, "");
    SecondsSinceSuspend = SecondsBetweenDateTimes(quill::UtcClock::Now(), ConvertStringToDateTime(stamp));
    OnApplicationUnpaused.Raise(SecondsSinceSuspend);
}

}  // namespace game
