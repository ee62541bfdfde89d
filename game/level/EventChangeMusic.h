// A callback-list target that switches the background music. Expects the level's AudioManager.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/AudioClipData.h"

namespace game {

class EventChangeMusic : public quill::Component {
public:
    AudioClipData m_music;

    void Activate();
};

}  // namespace game
