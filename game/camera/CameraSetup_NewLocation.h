// Re-seats the follow view: the anchor jumps to a new node and the camera takes a new pose relative to it.
// Expects a preview camera for the camera pose (switched off when this first runs) and a node for the anchor.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraSetup.h"

namespace game {

class CameraSetup_NewLocation : public CameraSetup {
public:
    CameraSetup_NewLocation() : CameraSetup(CameraType::NewLocation) {}

    CameraType Apply(CameraManager& manager) override;

    quill::Ref<quill::Camera> m_newCamera;
    quill::Ref<quill::GameObject> m_newPlayerPos;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
