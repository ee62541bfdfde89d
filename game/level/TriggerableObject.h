// Marks a movable object (a pushed box, a carried thing) that may fire trigger events listing its identifier.
// Expects a collider and a rigid body on its own object; it sets their trigger and kinematic flags on its first frame.
#pragma once

#include "engine/core/Component.h"

namespace game {

class TriggerableObject : public quill::Component {
public:
    int m_identifierIndex = 0;
    bool m_isTrigger = true;
    bool m_isKinematic = true;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
