/*
 * Keeps one countdown in static state that all instances share: boot sets it from the store, the
 * two reset calls overwrite and store it in one step, and each update writes it to the texts.
 * Changing the static alone leaves the stored value as it was until StoreTime runs.
 */
#include "game/spinner/SpinnerTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/core/BootHooks.h"
#include "game/core/TimeManager.h"
#include "game/racing/TimeFormat.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SpinnerTimer>("SpinnerTimer", [](auto& t) {
    t.Field("m_content", &SpinnerTimer::m_content);
    t.Field("m_hours", &SpinnerTimer::m_hours);
    t.Field("m_minutes", &SpinnerTimer::m_minutes);
    t.Field("m_seconds", &SpinnerTimer::m_seconds);
    t.Operation("SetEnabled", &SpinnerTimer::SetEnabled);
});

// The boot flow starts the countdown from the stored value, for the whole run.
const quill::Connection kBootHook = BootHooks::InitializeSpinnerTime.Bind(&SpinnerTimer::InitializeTime);
}  // namespace

// Works out the value without changing the countdown or the store. With 600 stored and 900 seconds
// away it gives -300, so a spin is waiting; with 14000 stored and a gap of -1000, the 15000 is cut
// to 14400.
float SpinnerTimer::RemainingAfter(int secondsSinceSuspend) {
    float stored = quill::Preferences::Current().GetFloat(m_keyID, m_freeSpinCooldown);
    // A NaN would pass through the subtraction and std::min, and since NaN <= 0 is false,
    // FreeSpinActive would stay false.
    if (!std::isfinite(stored)) {
        quill::Log::Error("The stored \"" + m_keyID + "\" is not a number; counting a full wait");
        stored = m_freeSpinCooldown;
    }
    // A clock set back (a negative gap) never lengthens the wait beyond one cooldown.
    return std::min(stored - static_cast<float>(secondsSinceSuspend), m_freeSpinCooldown);
}

void SpinnerTimer::InitializeTime() {
    const TimeManager* tm = TimeManager::Instance.Get();
    // Without a TimeManager the gap counts as 0, so no time away is deducted.
    TimeLeftForSpinInSeconds = RemainingAfter(tm ? tm->SecondsSinceSuspend : 0);
}

void SpinnerTimer::StoreTime() { quill::Preferences::Current().SetFloat(m_keyID, TimeLeftForSpinInSeconds); }

void SpinnerTimer::ResetTimer() {
    TimeLeftForSpinInSeconds = m_freeSpinCooldown;
    StoreTime();
}

void SpinnerTimer::SetTimerToZero() {
    TimeLeftForSpinInSeconds = 0.0f;
    StoreTime();
}

void SpinnerTimer::SetEnabled(bool enabled) { quill::SetActive(m_content, enabled); }

void SpinnerTimer::SetTime(int seconds) {
    const float s = static_cast<float>(seconds);
    if (quill::Text* h = m_hours.Get()) h->SetText(TimeFormat::GetTimeAsString(s, TimeFormat::Type::Hours));
    // Appended to a leading space rather than " " + ...: GCC 12 warns (-Wrestrict) on that form's inlined insert.
    auto spaced = [s](TimeFormat::Type type) { return std::string(" ").append(TimeFormat::GetTimeAsString(s, type)); };
    if (quill::Text* m = m_minutes.Get()) m->SetText(spaced(TimeFormat::Type::Minutes));
    if (quill::Text* x = m_seconds.Get()) x->SetText(spaced(TimeFormat::Type::Seconds));
}

// Truncation goes toward zero: 59.9 shows as 59 and -0.5 as 0, but from -1 down a negative number
// reaches SetTime.
void SpinnerTimer::OnUpdate() { SetTime(static_cast<int>(std::trunc(TimeLeftForSpinInSeconds))); }

}  // namespace game
