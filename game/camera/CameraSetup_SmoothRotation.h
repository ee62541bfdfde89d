// A follow view whose angle blends between two nodes' rotations as the character walks from one to the
// other. Expects both nodes placed along the stretch of the level it covers.
#pragma once

#include "engine/core/GameObject.h"
#include "game/camera/CameraSetup.h"

namespace game {

class CameraSetup_SmoothRotation : public CameraSetup {
public:
    CameraSetup_SmoothRotation() : CameraSetup(CameraType::SmoothRotation) {}

    CameraType Apply(CameraManager& manager) override;

    quill::Ref<quill::GameObject> m_startNode;
    quill::Ref<quill::GameObject> m_endNode;
    float m_rotateSpeed = 1.0f;
};

}  // namespace game
