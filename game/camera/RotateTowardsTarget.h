// Once initialised, turns its object every frame toward a target node's orientation (not toward the node).
// Expects the target node.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class RotateTowardsTarget : public quill::Component {
public:
    bool m_initializeOnStart = true;
    float m_speed = 15.0f;
    quill::Ref<quill::GameObject> m_target;
    bool m_initialized = false;

    void Initialize() { m_initialized = true; }

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
