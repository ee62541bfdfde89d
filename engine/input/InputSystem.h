// Plugs input into a runtime: the current InputState is sampled in the frame's input stage, after the app
// notifications and before the first-frame callbacks. Expects sources to queue events on InputState::Current().
#pragma once

namespace quill {

class Runtime;

class InputSystem {
public:
    // Adds the input stage hook to `runtime`; returns its hook id (for Runtime::RemoveStageHook).
    static int Install(Runtime& runtime);
};

}  // namespace quill
