/*
 * Shows a car and plays its animation when an object tagged Player enters the trigger, and undoes
 * both when the game's revive event fires. The event is subscribed between OnEnable and OnDisable.
 */
#include "game/racing/CarKiller.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CarKiller>("CarKiller", [](auto& t) {
    t.Field("m_carKillerAnim", &CarKiller::m_carKillerAnim);
    t.Field("m_car", &CarKiller::m_car);
    t.Operation("OnRevive", &CarKiller::OnRevive);
});
}  // namespace

void CarKiller::OnEnable() {
    // Read at each enable, so a revive returns the object to where it stood when it was last
    // enabled.
    m_startPos = GetTransform().Position();
    m_reviveConnection = GameManager::OnRevive.Subscribe(this, &CarKiller::OnRevive);
}

void CarKiller::OnDisable() { m_reviveConnection.Disconnect(); }

void CarKiller::OnTriggerEnter(quill::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    quill::SetActive(m_car, true);
    if (quill::Animation* animation = m_carKillerAnim.Get()) animation->Play();
}

void CarKiller::OnRevive() {
    quill::SetActive(m_car, false);
    GetTransform().SetPosition(m_startPos);
    if (quill::Animation* animation = m_carKillerAnim.Get()) animation->Stop();
}

}  // namespace game
