// Small pieces every in-level page uses: playing a designer's sound record when it has a clip (showing and hiding
// referenced objects is quill::SetActive).
#pragma once


#include "engine/core/GameObject.h"
#include "game/audio/AudioClipData.h"

namespace game {

// Plays the record flat through the audio manager, when it has a clip and there is a manager.
void PlayPageAudio(const AudioClipData& clip);

}  // namespace game
