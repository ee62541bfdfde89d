// While active, turns its object (the camera's anchor) so that it faces from the character toward a target
// node: the camera behind the character then looks past it at the target. The camera manager adds it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class TargetRotator : public quill::Component {
public:
    quill::Quat TargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    quill::Ref<quill::GameObject> m_target;
    bool m_active = false;
    float m_rotateSpeed = 3.0f;
    quill::Vec3 dir{0.0f, 0.0f, 1.0f};  // the last look direction

protected:
    void OnUpdate() override;
};

}  // namespace game
