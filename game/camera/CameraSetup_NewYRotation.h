// Turns the follow view to a node's rotation, keeping distance and height. Expects the node.
#pragma once

#include "engine/core/GameObject.h"
#include "game/camera/CameraSetup.h"

namespace game {

class CameraSetup_NewYRotation : public CameraSetup {
public:
    CameraSetup_NewYRotation() : CameraSetup(CameraType::NewYRotation) {}

    CameraType Apply(CameraManager& manager) override;

    quill::Ref<quill::GameObject> m_takeRotationFrom;
};

}  // namespace game
