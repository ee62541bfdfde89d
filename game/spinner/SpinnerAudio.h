// The prize wheel's sounds (tick, normal and big win, page appear and disappear), played flat and once through the
// audio manager. Expects the five clip records; an empty one plays nothing, as does a scene without audio.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/AudioClipData.h"

namespace game {

class SpinnerAudio : public quill::Component {
public:
    AudioClipData m_spinningTick;
    AudioClipData m_normalWin;
    AudioClipData m_bigWin;
    AudioClipData m_pageAppear;
    AudioClipData m_pageDisappear;

    void PlayTick();
    void PlayWinAudio(bool bigWin);
    void PlayAppear();
    void PlayDisappear();

    // Plays one record flat and once, when the scene has an audio manager.
    static void PlayFlat(const AudioClipData& clip);
};

}  // namespace game
