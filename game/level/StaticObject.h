// A solid obstacle the character can't walk through (a wall, a jar, a gate): while the character presses
// against it during play it is moved back a fixed distance every frame, its dash stops, and a bump sounds at
// most once a second. Expects a collider and a non-kinematic Rigidbody on its object (frozen here; a kinematic
// body never meets the kinematic walker), and the level's PlayerCharacter and GameManager.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ContactReceiver.h"

namespace game {

class StaticObject : public quill::Component, public quill::ContactReceiver {
public:
    float m_bounceForce = 0.1f;  // world units the character is moved per frame while pressing (not per second)
    // Runtime.
    bool m_canPlayAudio = false;  // a second has passed since the last bump sound
    float m_audioTimer = 0.0f;
    quill::Vec3 m_direction{0.0f};  // away from the obstacle, taken when the touch starts
    bool m_touching = false;

    // The bump sound of the character, unless one played within the last second.
    void PlayAudio();

    void OnCollisionEnter(const quill::Collision& collision) override;
    void OnCollisionStay(const quill::Collision& collision) override;
    void OnCollisionExit(const quill::Collision& collision) override;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    bool m_setUp = false;
};

}  // namespace game
