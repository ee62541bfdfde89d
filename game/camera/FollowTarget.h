// Glides its object after a target node every frame (x and z always, y when asked), while the level is being
// played or waiting for the first touch, or always with m_followAfterDeath. Destroys its own object once the
// target is gone. Used for the camera's anchor and the character's trail; designers may place it too.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class FollowTarget : public quill::Component {
public:
    float m_speed = 1.0f;  // fraction of the remaining distance covered per second
    quill::Ref<quill::GameObject> m_target;
    bool m_forceSetPlayerAsTarget = false;  // on creation: follow the walking character
    bool m_followAfterDeath = false;
    bool m_followOnYAxis = false;
    quill::Vec3 m_offset{0.0f};
    bool m_unparentOnStart = false;  // on creation: detach from the parent, keeping the world pose
    bool m_userForcedY = false;      // hold the height at m_forceYTo
    float m_forceYTo = 0.0f;
    bool m_enabled = true;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace game
