/*
 * Turns a collider tagged "Player" that enters the zone into a respawn request on the PlayerCar
 * singleton; other colliders are ignored, and without a player car nothing happens.
 */
#include "game/racing/RacingDeathTrigger.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/racing/PlayerCar.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<RacingDeathTrigger>("RacingDeathTrigger", [](auto&) {});
}

void RacingDeathTrigger::OnTriggerEnter(quill::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    if (PlayerCar* car = PlayerCar::Instance.Get()) car->Revive();
}

}  // namespace game
