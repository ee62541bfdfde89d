// A fixed camera spot that keeps turning toward the character. Expects a preview camera for the spot
// (switched off when this first runs).
#pragma once

#include "engine/render/Camera.h"
#include "game/camera/CameraSetup.h"

namespace game {

class CameraSetup_LookAt : public CameraSetup {
public:
    CameraSetup_LookAt() : CameraSetup(CameraType::LookAt) {}

    CameraType Apply(CameraManager& manager) override;

    quill::Ref<quill::Camera> m_camera;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
