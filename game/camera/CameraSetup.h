// Base of the camera setups a designer places in a level: each kind puts the camera manager's rig into its own
// hold after a cutscene that names it. Only the kinds below are placed; the base itself is not.
#pragma once

#include "engine/core/Component.h"

namespace game {

class CameraManager;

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
    const CameraType Type;

    // Puts the manager's rig (which exists when this is called) into this kind's hold; returns the camera type
    // the manager runs afterwards.
    virtual CameraType Apply(CameraManager& manager) = 0;

protected:
    explicit CameraSetup(CameraType type) : Type(type) {}
    // Warns that a field this setup needs is not set (the setup still applies the rest).
    void WarnMissing(const char* field) const;
};

using CameraType = CameraSetup::CameraType;

}  // namespace game
