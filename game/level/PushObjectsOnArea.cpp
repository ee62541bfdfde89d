/*
 * Keeps the set of objects inside the zone and shifts each of them once per frame. Enter and exit
 * events both go through Selected, which maps a collider to the object to be moved, or to null
 * when it doesn't count; OnAfterFrame then moves what m_objectsInArea holds. A revive prunes the
 * character from that set, because no exit event does it.
 */
#include "game/level/PushObjectsOnArea.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/character/PlayerCharacter.h"
#include "game/core/GameManager.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PushObjectsOnArea>("PushObjectsOnArea", [](auto& t) {
    t.Field("m_pushForce", &PushObjectsOnArea::m_pushForce);
    t.Field("m_onlyAffectPlayer", &PushObjectsOnArea::m_onlyAffectPlayer);
    t.Field("m_ignoreObjects", &PushObjectsOnArea::m_ignoreObjects);
    t.Operation("OnRevive", &PushObjectsOnArea::OnRevive);
});

std::optional<level_setup::Problem> SetupProblem(const PushObjectsOnArea& p) {
    return level_setup::NeedTriggerCollider(p.GetGameObject(), "PushObjectsOnArea");
}
const bool kChecked = level_setup::CheckContent<PushObjectsOnArea>(&SetupProblem);

// Null without a PlayerCharacter; Selected passes this on, and the collider is then ignored.
quill::GameObject* CharacterObject() {
    PlayerCharacter* player = PlayerCharacter::Instance.Get();
    return player ? &player->GetGameObject() : nullptr;
}
}  // namespace

void PushObjectsOnArea::OnEnable() {
    m_reviveConnection = GameManager::OnRevive.Subscribe(this, &PushObjectsOnArea::OnRevive);
}

void PushObjectsOnArea::OnDisable() { m_reviveConnection.Disconnect(); }

void PushObjectsOnArea::OnFirstFrame() { level_setup::Accept(SetupProblem(*this), GetGameObject()); }

bool PushObjectsOnArea::IsIgnoreObject(quill::GameObject* object) const {
    // Entries whose target is gone yield null and can't match, because a null object is turned
    // away first.
    return object && std::any_of(m_ignoreObjects.begin(), m_ignoreObjects.end(),
                                 [object](const quill::Ref<quill::GameObject>& o) { return o.Get() == object; });
}

quill::GameObject* PushObjectsOnArea::Selected(quill::Collider& other) const {
    quill::GameObject& object = other.GetGameObject();
    const bool character = object.CompareTag("Player");
    // In this mode the ignore list isn't consulted, so listing the character there has no effect.
    if (m_onlyAffectPlayer) return character ? CharacterObject() : nullptr;
    if (IsIgnoreObject(&object)) return nullptr;
    // The tagged collider may sit on another object than the PlayerCharacter; moving that one
    // alone would pull it away from the character.
    return character ? CharacterObject() : &object;
}

void PushObjectsOnArea::OnTriggerEnter(quill::Collider& other) {
    quill::GameObject* object = Selected(other);
    if (!object) return;
    // A second collider of the same object enters separately; without this test the object would
    // be listed twice and move at double speed.
    if (std::none_of(m_objectsInArea.begin(), m_objectsInArea.end(),
                     [object](const quill::Ref<quill::GameObject>& o) { return o.Get() == object; }))
        m_objectsInArea.emplace_back(object);
}

void PushObjectsOnArea::OnTriggerExit(quill::Collider& other) {
    quill::GameObject* object = Selected(other);
    if (!object) return;
    // The exit must resolve its collider just as the enter did, or the stored object wouldn't be
    // found here.
    std::erase_if(m_objectsInArea, [object](const quill::Ref<quill::GameObject>& o) { return o.Get() == object; });
}

void PushObjectsOnArea::OnRevive() {
    quill::GameObject* character = CharacterObject();
    std::erase_if(m_objectsInArea, [character](const quill::Ref<quill::GameObject>& o) {
        return !o.Get() || o.Get() == character;
    });
}

void PushObjectsOnArea::OnAfterFrame() {
    // One step serves all objects: a force of (2, 0, 0) and a frame of 0.02 seconds give 0.04
    // units along x.
    const quill::Vec3 step = m_pushForce * static_cast<float>(quill::Time::DeltaTime());
    // Dropping dead references first is what lets the loop use each object without a null test.
    std::erase_if(m_objectsInArea, [](const quill::Ref<quill::GameObject>& o) { return !o.Get(); });
    for (const quill::Ref<quill::GameObject>& o : m_objectsInArea) {
        quill::GameObject* object = o.Get();
        if (object->IsDestroyPending()) continue;
        quill::Transform& t = object->GetTransform();
        t.SetPosition(t.Position() + step);
    }
}

}  // namespace game
