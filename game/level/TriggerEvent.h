// The designers' general-purpose scripted event: fired by the character (or a listed triggerable object) entering
// its trigger volume, or directly through Trigger, it hides and shows objects, slides objects, plays and stops
// particles and animations, plays sounds, switches the music, starts a camera sequence and invokes callback
// lists, each group after its own delay. A revive rewinds its visible effects when asked to. Expects a trigger
// collider on its object for entry firing, and the level's GameManager, PlayerCharacter and AudioManager.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"
#include "game/audio/AudioClipDataList.h"
#include "game/level/AnimationData.h"

namespace game {

class CameraEventSequence;

class TriggerEvent : public quill::Component, public quill::ContactReceiver {
public:
    using AnimationData = ::game::AnimationData;

    bool m_rewindOnRevive = true;
    bool m_allowMultipleRuns = false;
    // Read by event sequences: revert this event once its time in the sequence is over.
    bool m_revertAfter = false;
    bool m_stopPlayerOnTrigger = true;
    bool m_activated = false;  // runtime: fired at least once
    bool m_triggerableByPlayer = true;
    std::vector<int> m_triggerableObjectIdentifiers;
    quill::Ref<CameraEventSequence> m_cameraSequence;

    std::vector<quill::Ref<quill::GameObject>> m_hideObjects;
    std::vector<quill::Ref<quill::GameObject>> m_showObjects;
    float m_delayBeforeHideShowObjects = 0.0f;

    std::vector<quill::Ref<quill::GameObject>> m_moveObjects;
    quill::Vec3 m_moveDirection{0.0f};  // world space; its length scales the motion too
    float m_moveSpeed = 0.0f;           // world units per second along m_moveDirection
    float m_moveTime = 0.0f;
    float m_delayBeforeMove = 0.0f;

    std::vector<quill::Ref<quill::ParticleSystem>> m_playParticles;
    std::vector<quill::Ref<quill::ParticleSystem>> m_stopParticles;
    float m_delayBeforePlayStopParticles = 0.0f;

    std::vector<quill::Ref<quill::Animation>> m_playAnimations;  // their default clips
    std::vector<quill::Ref<quill::Animation>> m_stopAnimations;
    float m_delayBeforePlayStopAnimations = 0.0f;

    std::vector<AnimationData> m_specificClips;  // played at once on firing

    AudioClipData m_eventAudio;            // interrupts the music
    AudioClipDataList m_activationAudio;   // played at once at the event's position
    float m_delayBeforeEventAudio = 0.0f;
    std::vector<quill::CallbackList> m_customEvents;
    float m_delayBeforeCustomEvents = 0.0f;
    AudioClipData m_bgTrack;  // the music to switch to

    // Whether `entering` may fire the event: only while the level plays, by the character (tag "Player") when
    // allowed, otherwise by an object whose TriggerableObject identifier is listed.
    bool ShouldTrigger(const quill::GameObject* entering) const;
    // Fires the event, whatever the level state (once only, unless multiple runs are allowed).
    void Trigger();
    // Undoes the hide/show and particle steps.
    void Revert();
    // Rewinds the visible effects after a revive (only with m_rewindOnRevive); the event stays fired.
    void OnRevive();
    // Invokes every callback list, in order.
    void StartCustomEvents();

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Routine CustomEvents();
    quill::Routine HideShowObjects();
    quill::Routine MoveObjects();
    quill::Routine PlayStopParticles();
    quill::Routine PlayStopAnimations();
    quill::Routine PlayEventAudioClip(AudioClipData music);

    quill::Connection m_reviveConnection;
};

}  // namespace game
