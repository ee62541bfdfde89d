// A button that flips one of the two mute switches (effects or music) and shows the matching look: one child
// object for sound on, one for sound off. Expects a quill::Button on its object and an AudioManager.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ButtonToggleAudioMute : public quill::Component {
public:
    enum class Type : int { SFX = 0, Music = 1 };

    Type m_type = Type::SFX;
    quill::Ref<quill::GameObject> m_contentEnabled;   // shown while the sound is on
    quill::Ref<quill::GameObject> m_contentDisabled;  // shown while it is muted

    // Flips the saved switch of this type through the audio manager, then updates the looks.
    void Mute();
    // Shows the look of the saved switch of this type.
    void UpdateVisuals();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
