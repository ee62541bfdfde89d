#include "game/level/TriggerEventSimple.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraEventSequence.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/CustomRequirements.h"
#include "game/level/TriggerFilter.h"

namespace game {
namespace {

void CheckCanFire(quill::ContentRuleContext& context) {
    const nlohmann::json& v = context.Values();
    const bool byPlayer = v["m_triggerableByPlayer"] == true;
    const bool listsIds = v["m_triggerableObjectIdentifiers"].is_array() && !v["m_triggerableObjectIdentifiers"].empty();
    if (!byPlayer && !listsIds)
        context.Problem("m_triggerableObjectIdentifiers",
                        "this trigger can never fire: the character may not (m_triggerableByPlayer is off) and no "
                        "triggerable object identifier is listed");
    // The character's colliders are the tagged ones, never the carried item, so this gate refuses every entry;
    // deliveries list the item's identifier instead.
    if (byPlayer) {
        const nlohmann::json* requirements = context.Referenced("m_triggerRequirements", "CustomRequirements");
        if (requirements && (*requirements)["m_onlyTriggerableByCarryObject"] == true)
            context.Problem("m_triggerRequirements",
                            "a carried-object requirement never passes on a trigger fired by the character; turn "
                            "m_triggerableByPlayer off and list the carried item's identifier instead");
    }
}

const bool kRegistered = quill::TypeRegistry::Register<TriggerEventSimple>("TriggerEventSimple", [](auto& t) {
    t.Field("m_allowMultipleRuns", &TriggerEventSimple::m_allowMultipleRuns);
    t.Field("m_stopPlayerOnTrigger", &TriggerEventSimple::m_stopPlayerOnTrigger);
    t.Field("m_triggerableByPlayer", &TriggerEventSimple::m_triggerableByPlayer);
    t.Field("m_triggerableObjectIdentifiers", &TriggerEventSimple::m_triggerableObjectIdentifiers);
    t.Field("m_triggerRequirements", &TriggerEventSimple::m_triggerRequirements);
    t.Field("m_customEvents", &TriggerEventSimple::m_customEvents);
    t.Field("m_cameraSequence", &TriggerEventSimple::m_cameraSequence);
    t.Operation("Trigger", &TriggerEventSimple::Trigger);
    t.Operation("StartCustomEvents", &TriggerEventSimple::StartCustomEvents);
    t.Rule(&CheckCanFire);
});

}  // namespace

void TriggerEventSimple::OnFirstFrame() {
    if (quill::Collider* collider = GetGameObject().GetComponent<quill::Collider>()) collider->SetTrigger(true);
    const std::string at = " (TriggerEventSimple on \"" + GetGameObject().Path() + "\")";
    if (!m_triggerableByPlayer && m_triggerableObjectIdentifiers.empty())
        quill::Log::Error("This trigger can never fire: neither the character nor a listed object may" + at);
    const CustomRequirements* requirements = m_triggerRequirements.Get();
    if (m_triggerableByPlayer && requirements && requirements->m_onlyTriggerableByCarryObject)
        quill::Log::Error("A carried-object requirement never passes on a trigger fired by the character" + at);
}

bool TriggerEventSimple::ShouldTrigger(const quill::GameObject* entering) const {
    const GameManager* gm = GameManager::Get();
    if (!entering || !gm || gm->GameState != GameState::Ingame) return false;
    if (m_triggerableByPlayer && entering->CompareTag("Player")) {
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
    if (!m_allowMultipleRuns && m_activated) return;
    if (CameraEventSequence* camera = m_cameraSequence.Get()) camera->Activate();
    PlayerCharacter* player = PlayerCharacter::Get();
    if (m_stopPlayerOnTrigger && player) player->StopForceMove();
    StartCustomEvents();
    m_activated = true;
    if (!player) return;
    player->IsInHazardZone = false;
    // In racing the car's colliders carry the tag and the walker rides as the car's child: leave it there.
    if (GameManager::GameMode == GameMode::Walking) player->UpdateParentingGround();
}

}  // namespace game
