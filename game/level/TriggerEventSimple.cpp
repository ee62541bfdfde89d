/*
 * Runs a trigger's callback list, with the conditions split in two: ShouldTrigger judges who may
 * enter and when, while Trigger applies only the once-only rule, so a direct call bypasses the
 * entry filter. Around the callbacks Trigger also activates the camera sequence and adjusts the
 * character. SetupProblem describes contradictory settings once, for both the content check and
 * the first frame.
 */
#include "game/level/TriggerEventSimple.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraEventSequence.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/CustomRequirements.h"
#include "game/level/LevelSetup.h"
#include "game/level/TriggerFilter.h"

namespace game {
namespace {

// A trigger that can never fire, or a carried-object requirement on a trigger the character fires (the
// character's colliders are the tagged ones, never the carried item, so that gate refuses every entry; deliveries
// list the item's identifier instead).
std::optional<level_setup::Problem> SetupProblem(const TriggerEventSimple& trigger) {
    if (!trigger.m_triggerableByPlayer && trigger.m_triggerableObjectIdentifiers.empty())
        return level_setup::Problem{"TriggerEventSimple.m_triggerableObjectIdentifiers",
                                    "this trigger can never fire: the character may not (m_triggerableByPlayer is "
                                    "off) and no triggerable object identifier is listed"};
    const CustomRequirements* requirements = trigger.m_triggerRequirements.Get();
    if (trigger.m_triggerableByPlayer && requirements && requirements->m_onlyTriggerableByCarryObject)
        return level_setup::Problem{"TriggerEventSimple.m_triggerRequirements",
                                    "a carried-object requirement never passes on a trigger fired by the character; "
                                    "turn m_triggerableByPlayer off and list the carried item's identifier instead"};
    return std::nullopt;
}

const bool kChecked = level_setup::CheckContent<TriggerEventSimple>(&SetupProblem);

const bool kRegistered = quill::TypeRegistry::Register<TriggerEventSimple>("TriggerEventSimple", [](auto& t) {
    t.Field("m_allowMultipleRuns", &TriggerEventSimple::m_allowMultipleRuns);
    t.Field("m_stopPlayerOnTrigger", &TriggerEventSimple::m_stopPlayerOnTrigger);
    t.Field("m_triggerableByPlayer", &TriggerEventSimple::m_triggerableByPlayer);
    t.Field("m_triggerableObjectIdentifiers", &TriggerEventSimple::m_triggerableObjectIdentifiers);
    t.Field("m_triggerRequirements", &TriggerEventSimple::m_triggerRequirements);
    t.Field("m_customEvents", &TriggerEventSimple::m_customEvents);
    t.Field("m_cameraSequence", &TriggerEventSimple::m_cameraSequence);
    t.Operation("Trigger", &TriggerEventSimple::Trigger);
    // Called by name, this runs the callbacks alone: there is no once-only test and no camera
    // sequence, and m_activated is left as it was.
    t.Operation("StartCustomEvents", &TriggerEventSimple::StartCustomEvents);
});

}  // namespace

void TriggerEventSimple::OnFirstFrame() {
    if (quill::Collider* collider = GetGameObject().GetComponent<quill::Collider>()) collider->SetTrigger(true);
    level_setup::Accept(SetupProblem(*this), GetGameObject());
}

bool TriggerEventSimple::ShouldTrigger(const quill::GameObject* entering) const {
    const GameManager* gm = GameManager::Get();
    if (!entering || !gm || gm->GameState != GameState::Ingame) return false;
    if (m_triggerableByPlayer && entering->CompareTag("Player")) {
        // Failed requirements do not refuse the entry outright: control falls through to the
        // identifier test, so a tagged object that also carries a listed TriggerableObject still
        // fires.
        CustomRequirements* requirements = m_triggerRequirements.Get();
        if (!requirements || requirements->CanTrigger(entering)) return true;
    }
    return IsListedTriggerable(m_triggerableObjectIdentifiers, *entering);
}

void TriggerEventSimple::OnTriggerEnter(quill::Collider& other) {
    if (ShouldTrigger(&other.GetGameObject())) Trigger();
}

void TriggerEventSimple::StartCustomEvents() { m_customEvents.Invoke(); }

void TriggerEventSimple::Trigger() {
    // This class never clears m_activated, so a once-only trigger stays spent, even after a
    // revive, unless other code resets the flag.
    if (!m_allowMultipleRuns && m_activated) return;
    if (CameraEventSequence* camera = m_cameraSequence.Get()) camera->Activate();
    PlayerCharacter* player = PlayerCharacter::Get();
    // Ends a forced move before the callbacks run, so that a move they start is not cut off by
    // this call.
    if (m_stopPlayerOnTrigger && player) player->StopForceMove();
    StartCustomEvents();
    m_activated = true;
    // Without a character the firing still counts: the callbacks have run and m_activated is set,
    // and only the character steps are skipped.
    if (!player) return;
    // Cleared on every firing that finds a character, whether the character or a listed object set
    // it off.
    player->IsInHazardZone = false;
    // In racing the car's colliders carry the tag and the walker rides as the car's child: leave it there.
    if (GameManager::GameMode == GameMode::Walking) player->UpdateParentingGround();
}

}  // namespace game
