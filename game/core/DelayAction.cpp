/*
 * Keeps its own copy of the action across the wait; an empty one is skipped.
 */
#include "game/core/DelayAction.h"

namespace game {

quill::Routine DelayAction(std::function<void()> action, double delay) {
    co_await quill::Seconds{delay};
    if (action) action();
}

}  // namespace game
