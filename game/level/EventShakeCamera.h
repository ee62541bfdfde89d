// A callback-list target that shakes the camera (the camera manager drops shakes that come too soon). Expects
// the level's CameraManager.
#pragma once

#include "engine/core/Component.h"
#include "game/camera/CameraShakeValues.h"

namespace game {

class EventShakeCamera : public quill::Component {
public:
    CameraShakeValues m_values;

    void Activate();
};

}  // namespace game
