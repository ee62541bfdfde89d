// The designer's settings of one walking-level scene: the start camera tour's speed, the character's minimum
// rotation speed and the game speed while the level is played. One per walking-level scene.
#pragma once

#include "game/core/SingletonBehaviour.h"

namespace game {

class LevelData : public SingletonBehaviour<LevelData> {
public:
    LevelData() { m_dontDestroyOnLoad = false; }

    // The level's music, ambient loop and start jingle (BackgroundTrack, BackgroundAmbient, LevelStartClip)
    // come with the audio manager's clip records; the start camera tour (StartCameraEventSequence) comes with
    // the camera events.
    float StartCameraSpeed = 1.0f;        // playback speed of the start camera tour
    float RotationSpeedMinimum = 230.0f;  // lower bound of the character's rotation speed here
    float TimeScale = 1.0f;               // game speed while the level is played
};

}  // namespace game
