/*
 * Hands the transform of m_revivePoint to the level's PlayerCar when a collider whose object is
 * tagged Player enters the trigger.
 */
#include "game/character/TriggerSaveRevivePoint.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/racing/PlayerCar.h"

namespace game {

namespace {
const bool kRegistered = quill::TypeRegistry::Register<TriggerSaveRevivePoint>("TriggerSaveRevivePoint", [](auto& t) {
    t.Field("m_revivePoint", &TriggerSaveRevivePoint::m_revivePoint);
});
}

void TriggerSaveRevivePoint::OnTriggerEnter(quill::Collider& other) {
    if (other.GetGameObject().Tag() != "Player") return;
    quill::GameObject* point = m_revivePoint.Get();
    if (!point) return;
    // The car is looked up at each entry, so nothing is cached here, and a level without a
    // PlayerCar ignores the trigger.
    if (PlayerCar* car = GetRuntime().FindFirst<PlayerCar>()) car->SaveRevivePoint(&point->GetTransform());
}

}  // namespace game
