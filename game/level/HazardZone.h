// A volume in which the character's revive point is not updated (around a burner, a blade, a belt): the
// character is marked as in a hazard zone while inside and unmarked the moment it leaves or is revived.
// Expects a trigger collider on its object and the level's PlayerCharacter and GameManager.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class HazardZone : public quill::Component, public quill::ContactReceiver {
public:
    void OnTriggerEnter(quill::Collider& other) override;
    void OnTriggerStay(quill::Collider& other) override;
    void OnTriggerExit(quill::Collider& other) override;
    // A revive turns the character's colliders off, which ends their pairs without an exit: the mark is
    // cleared here, and a character revived inside is marked again by the enter of the next step.
    void OnRevive();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    static void Mark(quill::Collider& other, bool inside);
    quill::Connection m_reviveConnection;
};

}  // namespace game
