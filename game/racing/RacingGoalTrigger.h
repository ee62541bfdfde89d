// The start/finish line and the half-way marker of a track: a car scores a lap crossing the line only after
// passing the marker since its last lap. Expects a trigger collider on its object; counts "Player" and "AICar"
// colliders whose object (or a child or parent) holds a Car.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class RacingGoalTrigger : public quill::Component, public quill::ContactReceiver {
public:
    enum class Type : int { Goal = 0, Midpoint = 1 };

    Type m_type = Type::Goal;

    void OnTriggerEnter(quill::Collider& other) override;
};

}  // namespace game
