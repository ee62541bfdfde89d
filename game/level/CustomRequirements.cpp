/*
 * Decides whether a trigger firing is accepted, first by the carried object and then by the time
 * since the last accepted one. OnUpdate adds frame time to m_timer, and CanTrigger sets it back to
 * zero when the time gate accepts, so asking is not a pure query.
 */
#include "game/level/CustomRequirements.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "game/character/PlayerCharacter.h"
#include "game/level/CarriableObject.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CustomRequirements>("CustomRequirements", [](auto& t) {
    t.Field("m_useMinimumTime", &CustomRequirements::m_useMinimumTime);
    t.Field("m_minimumTimeBetween", &CustomRequirements::m_minimumTimeBetween);
    t.Field("m_onlyTriggerableByCarryObject", &CustomRequirements::m_onlyTriggerableByCarryObject);
});

// Whether `entering` is the object of the item the character carries (a carried item that is gone is none).
bool IsCarried(const quill::GameObject* entering) {
    const PlayerCharacter* player = PlayerCharacter::Get();
    if (!player || !player->IsCarryingObject) return false;
    const CarriableObject* item = player->CarryObject.Get();
    return item && &item->GetGameObject() == entering;
}
}  // namespace

// Infinity passes any finite minimum and stays infinite as frame time is added, so the first
// firing never waits.
void CustomRequirements::OnFirstFrame() { m_timer = std::numeric_limits<float>::infinity(); }

void CustomRequirements::OnUpdate() { m_timer += static_cast<float>(quill::Time::DeltaTime()); }

bool CustomRequirements::CanTrigger(const quill::GameObject* entering) {
    // Tested before the timer, so that a wrong object can't restart the wait.
    if (m_onlyTriggerableByCarryObject && !IsCarried(entering)) return false;
    if (!m_useMinimumTime) return true;
    // With a minimum of 2 seconds, a timer at 1.5 is refused and keeps running, while exactly 2 is
    // accepted.
    if (m_minimumTimeBetween > m_timer) return false;
    m_timer = 0.0f;
    return true;
}

}  // namespace game
