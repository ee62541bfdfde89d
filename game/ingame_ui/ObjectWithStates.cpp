/*
 * Switches a control between two looks from one flag, which drives both object lists in opposite
 * directions, so a caller such as RevivePage needs a single call.
 */
#include "game/ingame_ui/ObjectWithStates.h"

#include "engine/content/TypeRegistry.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ObjectWithStates>("ObjectWithStates", [](auto& t) {
    t.Field("m_stateReadyObjects", &ObjectWithStates::m_stateReadyObjects);
    t.Field("m_stateNotReadyObjects", &ObjectWithStates::m_stateNotReadyObjects);
    t.Operation("SetReadiness", &ObjectWithStates::SetReadiness);
});
}  // namespace

void ObjectWithStates::SetReadiness(bool ready) {
    quill::SetActive(m_stateReadyObjects, ready);
    // Applied last, so an object listed in both looks ends up following the not-ready one.
    quill::SetActive(m_stateNotReadyObjects, !ready);
}

}  // namespace game
