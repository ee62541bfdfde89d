// The goal at the end of a walking level: a staged cage with one of several friends. The goal's animation plays
// its sounds and fireworks by name and relays the finish through its AnimationEventProxy; the finish scatters the
// loose parts, waits two seconds, plays the win effects, counts the FinishLevel mission and completes the level.
// Expects the proxy, the loose parts' rigid bodies and the friends to be set in the content.
#pragma once

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioClipData.h"

namespace game {

class AnimationEventProxy;

class LevelGoal : public quill::Component {
public:
    // The explosion that scatters the loose parts: its force, radius and how far in front of the goal it sits.
    static constexpr float kExplosionForce = 250.0f;
    static constexpr float kExplosionRadius = 20.0f;
    static constexpr float kExplosionDistance = 3.0f;
    // Scaled seconds between the finish's trigger and the level's completion.
    static constexpr double kFinishDelay = 2.0;

    bool m_activated = false;  // the finish has been triggered
    std::vector<quill::Ref<quill::Rigidbody>> m_physicObjects;  // held still until the finish
    quill::Ref<AnimationEventProxy> m_animProxy;
    quill::Ref<quill::Animation> m_goalSequenceAnimation;  // started by the scene (a trigger event)
    AudioClipData m_goalWhohooClip;
    AudioClipData m_goalPlayerChargeClip;
    AudioClipData m_goalBreakClip;
    AudioClipData m_goalFireworks01Clip;
    AudioClipData m_goalFireworks02Clip;
    AudioClipData m_goalFireworks03Clip;
    quill::Ref<quill::ParticleSystem> m_DustParticle01;
    quill::Ref<quill::ParticleSystem> m_goalFireworksParticle01;
    quill::Ref<quill::ParticleSystem> m_goalFireworksParticle02;
    quill::Ref<quill::ParticleSystem> m_goalFireworksParticle03;
    quill::Ref<quill::Animation> m_goalWinAnimation;  // optional
    quill::Ref<quill::GameObject> m_heartParticles;   // optional
    std::vector<quill::Ref<quill::GameObject>> m_friends;  // one of them is shown per play

    // Starts the finish once: scatters the loose parts and completes the level after the delay.
    void Trigger();
    // The finish proper: win effects, the FinishLevel mission, the level's completion.
    void FinishLevel();

    // Called by the goal animation's events.
    void PlaySoundWohoo();
    void PlaySoundPlayerCharge();
    void PlaySoundBreakCage();
    void PlayDustParticle();
    void PlayFireworks01();
    void PlayFireworks02();
    void PlayFireworks03();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    quill::Routine FinishAfterDelay();
    void PlayHere(const AudioClipData& clip) const;

    quill::Connection m_proxyConnection;
};

}  // namespace game
