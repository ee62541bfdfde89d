// Plays a click when the button on the same object is clicked: the manager's positive or negative UI click, or
// the designer's own list of sounds (all at once). Expects a quill::Button on its object and an AudioManager.
#pragma once

#include "engine/core/Component.h"
#include "game/audio/AudioClipDataList.h"

namespace game {

class ButtonClickAudio : public quill::Component {
public:
    enum class Type : int { Positive = 0, Negative = 1, Custom = 2 };

    Type m_type = Type::Positive;
    AudioClipDataList m_customAudioToPlay;

    void PlayClick();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
