// The plain follow view: after the cutscene the camera goes back to the designer's placement behind the
// character (height, pitch and distance read from the in-game camera at level start). No fields.
#pragma once

#include "game/camera/CameraSetup.h"

namespace game {

class CameraSetup_Default : public CameraSetup {
public:
    CameraSetup_Default() : CameraSetup(CameraType::Default) {}

    CameraType Apply(CameraManager& manager) override;
};

}  // namespace game
