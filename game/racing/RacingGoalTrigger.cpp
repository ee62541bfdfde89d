/*
 * Scores laps through a flag on each Car: the midpoint trigger sets it, and the goal trigger
 * counts a lap only if it is set, then clears it.
 */
#include "game/racing/RacingGoalTrigger.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/racing/Car.h"

namespace game {
namespace {
const bool kTypes = quill::RegisterEnum<RacingGoalTrigger::Type>(
    {{"Goal", RacingGoalTrigger::Type::Goal}, {"Midpoint", RacingGoalTrigger::Type::Midpoint}});
const bool kRegistered = quill::TypeRegistry::Register<RacingGoalTrigger>("RacingGoalTrigger", [](auto& t) {
    t.Field("m_type", &RacingGoalTrigger::m_type);
});
}  // namespace

void RacingGoalTrigger::OnTriggerEnter(quill::Collider& other) {
    const quill::GameObject& object = other.GetGameObject();
    const bool player = object.CompareTag("Player");
    if (!player && !object.CompareTag("AICar")) return;
    Car* car = Car::Of(object);
    if (!car) return;
    if (m_type == Type::Midpoint) {
        car->SetMidpoint(true);
        return;
    }
    // Crossing the line right after the start, or again without a new midpoint, ends here.
    if (!car->MidpointAchieved) return;
    car->AddLap();
    car->SetMidpoint(false);
    // The player's lap is also reported to GameManager, whose count the HUD shows; AI laps stay on
    // their own Car.
    if (player)
        if (GameManager* manager = GameManager::Get()) manager->AddLap();
}

}  // namespace game
