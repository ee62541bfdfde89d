#include "game/spinner/SpinnerClock.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/core/TimeManager.h"
#include "game/spinner/SpinnerTimer.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SpinnerClock>(
    "SpinnerClock", [](auto& t) { t.Field("m_dontDestroyOnLoad", &SpinnerClock::m_dontDestroyOnLoad); });
}  // namespace

void SpinnerClock::OnEnable() {
    m_paused = TimeManager::OnApplicationPaused.Subscribe(this, &SpinnerClock::OnPause);
    m_unpaused = TimeManager::OnApplicationUnpaused.Subscribe(this, &SpinnerClock::OnUnpause);
}

void SpinnerClock::OnDisable() {
    m_paused.Disconnect();
    m_unpaused.Disconnect();
}

void SpinnerClock::OnUpdate() {
    if (IsDuplicate()) return;
    float& left = SpinnerTimer::TimeLeftForSpinInSeconds;
    if (left != m_written) m_left = left;
    m_left -= quill::Time::UnscaledDeltaTime();
    left = m_written = static_cast<float>(m_left);
}

void SpinnerClock::OnPause() {
    if (!IsDuplicate()) SpinnerTimer::StoreTime();
}

// Never subtracts from the running value: the launch resume and a resume after frames that kept running both
// land on the stored value less the gap.
void SpinnerClock::OnUnpause(int secondsSinceSuspend) {
    if (!IsDuplicate()) SpinnerTimer::TimeLeftForSpinInSeconds = SpinnerTimer::RemainingAfter(secondsSinceSuspend);
}

}  // namespace game
