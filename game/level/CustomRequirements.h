// Extra conditions for a simple trigger fired by the character: a minimum time between accepted firings and,
// optionally, that the entering object is the one the character carries. Expects the level's PlayerCharacter
// for the carried-object test.
#pragma once

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class CustomRequirements : public quill::Component {
public:
    bool m_useMinimumTime = true;
    float m_minimumTimeBetween = 0.0f;
    bool m_onlyTriggerableByCarryObject = false;
    // Runtime: seconds since the last accepted firing (infinite until the first).
    float m_timer = std::numeric_limits<float>::infinity();

    // Whether `entering` passes. An accepted pass of the time gate restarts the timer; a refused one doesn't.
    bool CanTrigger(const quill::GameObject* entering);

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
