// A callback-list target that interrupts the music with a clip and then continues with new music (or only
// switches the music when there is no clip). Expects the level's AudioManager.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/AudioClipData.h"

namespace game {

class EventPlayEventAudio : public quill::Component {
public:
    AudioClipData m_eventAudio;
    AudioClipData m_newMusic;

    void Activate();
};

}  // namespace game
