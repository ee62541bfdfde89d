// Turns its object smoothly toward a target node (raised by a height offset) every frame once initialised;
// axes whose flag is cleared keep the local angle they had at initialisation. Expects the target node.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class LookAt : public quill::Component {
public:
    bool m_initializeOnStart = true;
    quill::Ref<quill::GameObject> m_target;
    float m_heightOffset = 0.0f;
    float m_speed = 1.0f;
    bool m_rotateXAxis = true;
    bool m_rotateYAxis = true;
    bool m_rotateZAxis = true;
    bool m_initialized = false;
    quill::Vec3 m_startEuler{0.0f};

    void Initialize();
    void Stop() { m_initialized = false; }

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace game
