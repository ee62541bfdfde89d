// A conveyor-like zone (a belt, a draught): every object inside it is moved at a constant world velocity once
// per frame, after all per-frame work, however many of its colliders are inside. It pushes in every level
// state. Expects a trigger collider on its object; the character is recognised by the tag "Player" and moved
// as a whole (its PlayerCharacter's object).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class PushObjectsOnArea : public quill::Component, public quill::ContactReceiver {
public:
    quill::Vec3 m_pushForce{0.0f};  // world units per second
    bool m_onlyAffectPlayer = false;
    std::vector<quill::Ref<quill::GameObject>> m_ignoreObjects;
    // Runtime: the objects inside, each once, in the order they came in.
    std::vector<quill::Ref<quill::GameObject>> m_objectsInArea;

    bool IsIgnoreObject(quill::GameObject* object) const;
    // A revive turns the character's colliders off without an exit: the character leaves the set here, and is
    // taken in again by the enter of the next step if it was revived inside.
    void OnRevive();

    void OnTriggerEnter(quill::Collider& other) override;
    void OnTriggerExit(quill::Collider& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    // The object an entering or leaving collider stands for, or null when it doesn't count.
    quill::GameObject* Selected(quill::Collider& other) const;
    quill::Connection m_reviveConnection;
};

}  // namespace game
