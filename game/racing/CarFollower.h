// A toy car of a walking level that, once a level event starts it, drives straight ahead along its forward axis
// until it passes a world z, with its sound; a revive puts it back 30 units behind the character. Expects the
// moving object, and optionally a sound source and an animation, set by the designer.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game {

class CarFollower : public quill::Component {
public:
    static constexpr float kReviveDistanceBehind = 30.0f;

    quill::Ref<quill::AudioSource> m_audioSource;
    quill::Ref<quill::GameObject> m_movingObject;
    quill::Ref<quill::Animation> m_animation;
    float m_endDistance = 0.0f;  // world z where the drive ends
    float m_speed = 0.0f;
    bool m_hasBeenInitialized = false;
    bool m_isFinished = false;

    // Starts the sound and the drive (a level event calls it).
    void Initialize();
    void OnRevive();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Finish();
    quill::Connection m_reviveConnection;
};

}  // namespace game
