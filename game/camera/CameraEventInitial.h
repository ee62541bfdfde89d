// A cutscene stop that stands for the game camera's starting view: on creation it makes a node
// "InitialCameraNode" with a switched-off camera at the in-game camera's pose and uses it as its camera.
// Expects the level's IngameCamera in the same scene.
#pragma once

#include "game/camera/CameraEvent.h"

namespace game {

class CameraEventInitial : public CameraEvent {
protected:
    void OnCreate() override;
};

}  // namespace game
