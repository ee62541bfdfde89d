/*
 * Passes its own enabling and disabling on to the toaster; hasActivated, never cleared here, skips
 * the shutdown if OnEnable has not run before.
 */
#include "game/enemies/ToasterInitializer.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ToasterInitializer>(
    "ToasterInitializer", [](auto& t) { t.Field("toasterScript", &ToasterInitializer::toasterScript); });
}  // namespace

void ToasterInitializer::OnEnable() {
    if (ToasterRailsEnemy* toaster = toasterScript.Get()) toaster->InitializeToaster();
    hasActivated = true;
}

void ToasterInitializer::OnDisable() {
    if (!hasActivated) return;
    if (ToasterRailsEnemy* toaster = toasterScript.Get()) toaster->ShutdownToaster();
}

}  // namespace game
