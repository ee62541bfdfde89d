// The designer's settings of one walking-level scene: the start camera tour's speed, the character's minimum
// rotation speed, the game speed while the level is played and the level's sounds. One per walking-level scene.
#pragma once

#include "engine/core/Object.h"
#include "game/audio/AudioClipData.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class CameraEventSequence;

class LevelData : public SingletonBehaviour<LevelData> {
public:
    LevelData() { m_dontDestroyOnLoad = false; }

    quill::Ref<CameraEventSequence> StartCameraEventSequence;  // the level's introduction
    float StartCameraSpeed = 1.0f;        // playback speed of the start camera tour
    float RotationSpeedMinimum = 230.0f;  // lower bound of the character's rotation speed here
    float TimeScale = 1.0f;               // game speed while the level is played
    // Started by the audio manager on its first frame here: the jingle, the ambient loop, then the track.
    AudioClipData BackgroundTrack;
    AudioClipData BackgroundAmbient;
    AudioClipData LevelStartClip;
};

}  // namespace game
