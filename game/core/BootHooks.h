// Calls the boot flow and the loading screen make into subsystems that fill them in when they exist:
// the save data's first-launch setup and dash flag, and the prize wheel's timer. Empty hooks do nothing.
#pragma once

#include <functional>

namespace game {

struct BootHooks {
    static inline std::function<void()> UnlockFirstAssets;      // the save data's first-launch setup
    static inline std::function<void()> InitializeSpinnerTime;  // the free-spin timer's start-up
    static inline std::function<bool()> HasDashLevelCompleted;  // whether the dash tips are offered
};

}  // namespace game
