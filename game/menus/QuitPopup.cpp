/*
 * Registers the quit popup with the fields of the popup base and exposes its confirm action, which
 * logs, emits a trace event and then requests the end.
 */
#include "game/menus/QuitPopup.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<QuitPopup>("QuitPopup", [](auto& t) {
    Popup::RegisterFields(t);
    t.Operation("QuitGame", &QuitPopup::QuitGame);
});
}  // namespace

void QuitPopup::QuitGame() {
    quill::Log::Info("Quitting the game");
    quill::Trace::Emit("quit");
    GetRuntime().RequestQuit();
}

}  // namespace game
