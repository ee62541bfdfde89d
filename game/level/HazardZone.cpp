/*
 * Keeps the player's IsInHazardZone flag in step with trigger contacts. Enter and stay set it,
 * exit and revive clear it, and the revive subscription lasts while the component is enabled. The
 * same setup rule serves the content check and the first frame.
 */
#include "game/level/HazardZone.h"

#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<HazardZone>("HazardZone", [](auto& t) {
    t.Operation("OnRevive", &HazardZone::OnRevive);
});

std::optional<level_setup::Problem> SetupProblem(const HazardZone& z) {
    return level_setup::NeedTriggerCollider(z.GetGameObject(), "HazardZone");
}
const bool kChecked = level_setup::CheckContent<HazardZone>(&SetupProblem);
}  // namespace

void HazardZone::OnEnable() { m_reviveConnection = GameManager::OnRevive.Subscribe(this, &HazardZone::OnRevive); }

void HazardZone::OnDisable() { m_reviveConnection.Disconnect(); }

// Accept's result is not used: a missing trigger collider is logged here and the component carries
// on.
void HazardZone::OnFirstFrame() { level_setup::Accept(SetupProblem(*this), GetGameObject()); }

void HazardZone::Mark(quill::Collider& other, bool inside) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->IsInHazardZone = inside;
}

void HazardZone::OnTriggerEnter(quill::Collider& other) { Mark(other, true); }
// Marking again on each stay matters where zones overlap: leaving one clears the shared flag, and
// the stay of the other sets it back.
void HazardZone::OnTriggerStay(quill::Collider& other) { Mark(other, true); }
void HazardZone::OnTriggerExit(quill::Collider& other) { Mark(other, false); }

void HazardZone::OnRevive() {
    if (PlayerCharacter* player = PlayerCharacter::Instance.Get()) player->IsInHazardZone = false;
}

}  // namespace game
