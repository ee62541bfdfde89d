// Forwards the trigger entries and collision starts of the collider on its object to code that subscribes,
// filtered to anything, the character (tag "Player") or one triggerable object identifier. Expects a collider
// on its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class OnCollisionProxy : public quill::Component, public quill::ContactReceiver {
public:
    enum class TriggerType : int { Any = 0, Player = 1, IdentifierIndex = 2 };

    quill::Event<quill::Collider&> OnTrigger;
    quill::Event<const quill::Collision&> OnCollision;
    TriggerType m_triggerType = TriggerType::Any;
    int m_identifierIndex = 0;

    bool ShouldTrigger(const quill::GameObject* object) const;

    void OnTriggerEnter(quill::Collider& other) override;
    void OnCollisionEnter(const quill::Collision& collision) override;
};

}  // namespace game
