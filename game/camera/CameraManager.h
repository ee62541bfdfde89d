// The level's camera director: builds the rig around the in-game camera, runs the level introduction and the
// camera sequences, and follows the character with the setup the designer placed. One per level scene.
#pragma once

#include "game/core/SingletonBehaviour.h"

namespace game {

class CameraManager : public SingletonBehaviour<CameraManager> {
public:
    CameraManager() { m_dontDestroyOnLoad = false; }

    // The level's opening sequence is running.
    bool LevelIntroduction = false;

    // Shakes the camera by up to `power` world units for `time` seconds (throttled).
    void Shake(float power, float time);
};

}  // namespace game
