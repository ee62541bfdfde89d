// The ears of the scene, usually on the camera: the first enabled listener's position and rotation place every
// 3D sound. Expects the audio module (installed in every runtime).
#pragma once

#include "engine/core/Component.h"

namespace quill {

class AudioListener : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnAppSuspend() override;
    void OnAppResume() override;
};

}  // namespace quill
