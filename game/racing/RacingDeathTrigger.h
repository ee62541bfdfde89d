// An off-track zone (water, a drop): the player car entering it respawns at its last checkpoint. Expects a
// trigger collider on its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class RacingDeathTrigger : public quill::Component, public quill::ContactReceiver {
public:
    void OnTriggerEnter(quill::Collider& other) override;
};

}  // namespace game
