// The four-hour free-spin countdown: its run-wide remaining time, stored under "SpinnerTimeLeft", and the
// page's display of it (hours, minutes and seconds texts). The countdown is moved by SpinnerClock alone; this
// component only shows it. Expects the display object and its three texts (each may be missing).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class SpinnerTimer : public quill::Component {
public:
    // Seconds until the next free spin; 0 or less means one is waiting. It keeps falling below 0.
    static inline float TimeLeftForSpinInSeconds = 14400.0f;
    static constexpr float m_freeSpinCooldown = 14400.0f;
    static inline const std::string m_keyID = "SpinnerTimeLeft";

    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Text> m_hours;
    quill::Ref<quill::Text> m_minutes;
    quill::Ref<quill::Text> m_seconds;

    static bool FreeSpinActive() { return TimeLeftForSpinInSeconds <= 0.0f; }

    // At boot: the stored remaining time less the seconds since the last suspend.
    static void InitializeTime();
    // The stored remaining time (14400 when none, or when it is not a number, logged) less `secondsSinceSuspend`,
    // at most 14400. Boot and every resume set the countdown from it.
    static float RemainingAfter(int secondsSinceSuspend);
    // Stores the running countdown.
    static void StoreTime();
    // A new four-hour wait, stored.
    static void ResetTimer();
    // A free spin now, stored.
    static void SetTimerToZero();

    void SetEnabled(bool enabled);
    // Writes the hours, " minutes" and " seconds" of `seconds` into the texts.
    void SetTime(int seconds);

protected:
    void OnUpdate() override;
};

}  // namespace game
