// A follow placement (as CameraSetup_NewDefault) whose anchor keeps turning so that the camera looks past the
// character toward a target node. Expects the target node and the placement node.
#pragma once

#include "game/camera/CameraSetup_NewDefault.h"

namespace game {

class CameraSetup_TargetRotate : public CameraSetup_NewDefault {
public:
    CameraSetup_TargetRotate() : CameraSetup_NewDefault(CameraType::TargetRotation) {}

    CameraType Apply(CameraManager& manager) override;

    quill::Ref<quill::GameObject> m_target;
};

}  // namespace game
