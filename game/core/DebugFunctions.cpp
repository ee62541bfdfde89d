/*
 * Makes SceneController's wipe and restart callable by name, so a button in a scene can trigger
 * it.
 */
#include "game/core/DebugFunctions.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/SceneController.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<DebugFunctions>("DebugFunctions", [](auto& t) {
    t.Operation("DeleteProgress", &DebugFunctions::DeleteProgress);
});
}  // namespace

void DebugFunctions::DeleteProgress() { SceneController::WipeProgressAndRestart(); }

}  // namespace game
