// Calls the runtime makes about scene loads, for the game to act on: one binding each (the game's scene flow).
// Expects binders to hold the Connection for as long as they want the call.
#pragma once

#include <string>

#include "engine/core/Hook.h"

namespace quill {

struct SceneLoadHooks {
    // A load requested during a frame failed at the start of the next one: the current scene is kept and the
    // scene source has logged why. Gets the scene's name.
    static inline Hook<void(const std::string& scene)> OnPendingLoadFailed;
};

}  // namespace quill
