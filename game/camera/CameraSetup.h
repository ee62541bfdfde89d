// Base of the camera setups a designer places in a level: each kind tells the camera manager how to hold the
// camera after a cutscene that names it. Only the kinds below are placed; the base itself is not.
#pragma once

#include "engine/core/Component.h"

namespace game {

class CameraSetup : public quill::Component {
public:
    enum class CameraType {
        Default = 0,
        NewLocation = 1,
        LookAt = 2,
        SmoothRotation = 3,
        LevelEnd = 4,
        NewYRotation = 5,
        NewDefault = 6,
        ThirdPerson = 7,
        TargetRotation = 8,
    };

    // Fixed by each kind (set on construction, so a setup that never ran still reports its kind).
    CameraType Type = CameraType::Default;

protected:
    explicit CameraSetup(CameraType type) : Type(type) {}
};

using CameraType = CameraSetup::CameraType;

}  // namespace game
