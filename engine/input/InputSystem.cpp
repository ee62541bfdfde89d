/*
 * Hooks input sampling into each registered runtime's input stage, looking up the current state
 * anew on every run, so later swaps take effect.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/input/InputState.h"

namespace quill {
namespace {
const bool kInstalled = RuntimeModule::Register("input", InputSystem::kModuleOrder, [](Runtime& r) { InputSystem::Install(r); });
}  // namespace

int InputSystem::Install(Runtime& runtime) {
    return runtime.AddStageHook(FrameStage::Input, [] { InputState::Current().Sample(); });
}

}  // namespace quill
