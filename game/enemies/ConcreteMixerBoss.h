// A stationary concrete mixer: once activated it turns to face the character and, every 10.3 s, sprays a stream
// that is deadly for 3 s; the stream kills the character it reaches first (triggers are ignored) and ends at the
// first solid obstacle. Kill stops it for good. Expects its nozzle, the stream's particles and a non-empty layer
// mask that leaves out its own colliders; clips are optional.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/DeathCause.h"
#include "game/enemies/StreamSweep.h"

namespace game {

class ConcreteMixerBoss : public quill::Component {
public:
    static constexpr float kStreamRadius = 0.5f;
    static constexpr float kStreamReach = 50.0f;
    static constexpr float kTestInterval = 0.05f;
    static constexpr float kTurnRate = 80.0f;  // blend factor per second towards facing the character

    quill::Ref<quill::Animation> m_animation;
    quill::ClipRef m_mixingClip, m_shootingClip, m_deathClip;
    quill::Ref<quill::ParticleSystem> m_streamParticleSystem;
    quill::Ref<quill::GameObject> m_raycastTransform;
    int m_LayerMask = 0;
    DeathCause m_causeOfDeath = DeathCause::NotOnGround;
    bool m_isActivated = false;
    bool m_followPlayer = false;
    bool m_canShoot = false;
    bool m_isDeadly = false;

    // Starts the spray cycle; nothing while a cycle runs or once killed.
    void Activate();
    // Stops the mixer for good.
    void Kill();

    bool IsKilled() const { return m_killed; }
    // The stream's sweep, for those that must keep out of it.
    StreamSweep Stream() const;
    const quill::Transform* Nozzle() const;

protected:
    void OnUpdate() override;

private:
    quill::Routine Mixing();
    quill::Routine ShootingRaycast();
    void PlayClip(const quill::ClipRef& clip);
    void TestStream();

    quill::RoutineSlot m_mixing;
    quill::RoutineSlot m_shooting;
    bool m_killed = false;
};

}  // namespace game
