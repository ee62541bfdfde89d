// Calls the boot flow makes into subsystems that bind them when they exist: the prize wheel's timer. An unbound
// hook does nothing. (The save data's first-launch setup is called directly: game/core reaches it already.)
#pragma once

#include "engine/core/Hook.h"

namespace game {

struct BootHooks {
    static inline quill::Hook<void()> InitializeSpinnerTime;  // the free-spin timer's start-up
};

}  // namespace game
