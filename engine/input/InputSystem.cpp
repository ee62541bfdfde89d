#include "engine/input/InputSystem.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputState.h"

namespace quill {

int InputSystem::Install(Runtime& runtime) {
    return runtime.AddStageHook(FrameStage::Input, [] { InputState::Current().Sample(); });
}

}  // namespace quill
