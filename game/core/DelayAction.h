// A routine that waits a number of scaled seconds and then runs an action once.
// Start it on the component it should die with: `StartRoutine(DelayAction([this] { ... }, 0.5f))`.
#pragma once

#include <functional>

#include "engine/core/Routine.h"

namespace game {

quill::Routine DelayAction(std::function<void()> action, double delay);

}  // namespace game
