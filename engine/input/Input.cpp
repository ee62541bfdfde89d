/*
 * Looks a touch up by its index in this frame's list and returns a copy, so the caller's Touch
 * stays intact when the next sample rebuilds the list.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"

namespace quill {

Touch Input::GetTouch(int index) {
    const std::vector<Touch>& touches = InputState::Current().Touches();
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("Input::GetTouch(" + std::to_string(index) + "): there are " + std::to_string(touches.size()) +
                   " touches");
        Touch none;
        none.id = -1;
        none.phase = Touch::Phase::Ended;
        return none;
    }
    return touches[static_cast<size_t>(index)];
}

}  // namespace quill
