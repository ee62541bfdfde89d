// The starter that callback lists use to release a spline chaser once: it shows the chaser, starts it and hides
// its own object. Expects `chaserGeneric` to name the chaser; `audioSet` is optional.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/AudioClipData.h"
#include "game/enemies/ChaserGeneric.h"

namespace game {

class ChaserCustomEvent : public quill::Component {
public:
    AudioClipData audioSet;
    quill::Ref<ChaserGeneric> chaserGeneric;

    // Plays audioSet as a flat sound.
    void PlayAudio();
    void InitializeChaser();
};

}  // namespace game
