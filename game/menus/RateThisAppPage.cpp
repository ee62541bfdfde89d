/*
 * Registers the page under its type name with just the fields that Popup registers.
 */
#include "game/menus/RateThisAppPage.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RateThisAppPage>(
    "RateThisAppPage", [](auto& t) { Popup::RegisterFields(t); });
}  // namespace
}  // namespace game
