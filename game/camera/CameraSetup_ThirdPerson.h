// A third-person view: while active, the anchor turns with a followed node's heading (yaw only).
// Expects the followed node (typically the character's model or a node on it).
#pragma once

#include "engine/core/GameObject.h"
#include "game/camera/CameraSetup.h"

namespace game {

class CameraSetup_ThirdPerson : public CameraSetup {
public:
    CameraSetup_ThirdPerson() : CameraSetup(CameraType::ThirdPerson) {}

    CameraType Apply(CameraManager& manager) override;

    quill::Ref<quill::GameObject> m_followTarget;
    float m_rotateSpeed = 1.0f;
    bool m_active = false;  // switched on when the camera manager applies this setup

protected:
    // After the per-frame work, so the anchor ends every frame level whatever turned it this frame.
    void OnAfterFrame() override;
};

}  // namespace game
