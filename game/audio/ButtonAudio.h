// Gives a UI element a sound when a pointer goes down on it and one when it goes up, played flat through the
// audio manager. Expects a hit-test graphic on its object (the pointer router delivers the presses).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/audio/AudioClipData.h"

namespace game {

class ButtonAudio : public quill::Component, public quill::PointerDownHandler, public quill::PointerUpHandler {
public:
    AudioClipData m_downAudio;
    AudioClipData m_upAudio;

    void OnPointerDown(const quill::PointerEvent& e) override;
    void OnPointerUp(const quill::PointerEvent& e) override;
};

}  // namespace game
