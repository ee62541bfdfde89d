/*
 * Registers the component and, on the first frame, switches its object off when a draw of 0 or 1
 * gives 0.
 */
#include "game/level/OptionalObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<OptionalObject>("OptionalObject");
}  // namespace

void OptionalObject::OnFirstFrame() {
    if (quill::Random::Range(0, 2) == 0) GetGameObject().SetActive(false);
}

}  // namespace game
