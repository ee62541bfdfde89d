// A zone that sets the velocity of every body entering it (a ramp's launch, a draught's gust). Expects a
// trigger collider on its object; only bodies on the entering collider's own object are affected.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class ChangeVelocityOnArea : public quill::Component, public quill::ContactReceiver {
public:
    quill::Vec3 m_velocity{0.0f};  // world units per second
    std::vector<quill::Ref<quill::GameObject>> m_ignoreObjects;

    bool IsIgnoreObject(quill::GameObject* object) const;

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
