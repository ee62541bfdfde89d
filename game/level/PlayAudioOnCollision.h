// A one-time impact sound: the first collision plays the sound at the object's position and removes this
// component, so it never plays again. Expects a collider (with a body on one side of the collision).
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ContactReceiver.h"
#include "game/audio/AudioClipData.h"

namespace game {

class PlayAudioOnCollision : public quill::Component, public quill::ContactReceiver {
public:
    AudioClipData m_audio;

    void OnCollisionEnter(const quill::Collision& collision) override;

private:
    // The removal waits for the frame's end; collisions starting in the same step don't play again.
    bool m_played = false;
};

}  // namespace game
