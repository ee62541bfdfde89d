// A callback-list target that plays a sound as a flat effect, not looped. Expects the level's AudioManager.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/AudioClipData.h"

namespace game {

class EventPlayAudio : public quill::Component {
public:
    AudioClipData m_audio;

    void Activate();
};

}  // namespace game
