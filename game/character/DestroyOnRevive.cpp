/*
 * Ties the object's life to the revive event: while the component is enabled, a revive destroys
 * the whole object, not just this component.
 */
#include "game/character/DestroyOnRevive.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
const bool kRegistered = quill::TypeRegistry::Register<DestroyOnRevive>("DestroyOnRevive", [](auto&) {});
}

void DestroyOnRevive::OnEnable() {
    m_revive = GameManager::OnRevive.Subscribe(this, [this] { GetRuntime().Destroy(GetGameObject()); });
}

void DestroyOnRevive::OnDisable() { m_revive.Disconnect(); }

}  // namespace game
