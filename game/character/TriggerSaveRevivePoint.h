// A racing checkpoint: when the player's car drives into its trigger volume, the car's revive point becomes
// m_revivePoint. Expects a trigger collider on its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class TriggerSaveRevivePoint : public quill::Component, public quill::ContactReceiver {
public:
    quill::Ref<quill::GameObject> m_revivePoint;

    void OnTriggerEnter(quill::Collider& other) override;
};

}  // namespace game
