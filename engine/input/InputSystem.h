// Plugs input into every runtime (a runtime module installed first): the current InputState is sampled in the
// frame's input stage, after the app notifications and before the first-frame callbacks. Sources queue events on
// InputState::Current().
#pragma once

namespace quill {

class Runtime;

class InputSystem {
public:
    // The install order of the input module: modules that route input (the UI) install after it.
    static constexpr int kModuleOrder = 0;
    // Adds the input stage hook to `runtime` (done for every runtime); returns its hook id.
    static int Install(Runtime& runtime);
};

}  // namespace quill
