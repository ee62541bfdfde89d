// A deadly volume (a flame, a blade, water): the character entering it dies of the volume's cause, with an
// optional flat sound and a camera shake. Expects a trigger collider on its object, and the level's GameManager,
// PlayerCharacter, AudioManager and CameraManager (each optional: what is missing is skipped).
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ContactReceiver.h"
#include "game/audio/AudioClipData.h"
#include "game/camera/CameraShakeValues.h"
#include "game/character/DeathCause.h"

namespace game {

class DeathObject : public quill::Component, public quill::ContactReceiver {
public:
    DeathCause m_causeOfDeath = DeathCause::NotOnGround;
    AudioClipData m_audioOnDeath;  // optional
    CameraShakeValues m_cameraShakeValues;
    bool m_active = true;

    // Makes the volume harmless for good (a projectile that has hit something).
    void Disable();
    // Kills the character unless the level has ended; the sound and shake come even when the character is
    // already dead and waiting for a revive.
    void Die();

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnFirstFrame() override;
};

}  // namespace game
