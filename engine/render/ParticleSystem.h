// A particle effect simulated on the CPU in scaled time (the Animation stage): emission over time and in
// bursts from a shape, a duration that loops or plays once, start values constant or random, gravity, and
// per-particle access. Every random draw comes from quill::Random. Draw it with a ParticleSystemRenderer.
//
// Playing: a looping system plays until stopped; a one-shot system plays until its duration has passed and
// its last particle has died. Stop ends emission (live particles finish, unless cleared). A system simulates
// while it is enabled on an active object, wherever that object now hangs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleTypes.h"

namespace quill {

class ParticleSystem : public Component {
public:
    // What one system may ask for. Content beyond them is an error of the content check; a system that
    // still asks for more is clamped when created, with one warning.
    static constexpr int kMaxParticlesCap = 10'000;
    static constexpr float kEmissionRateCap = 10'000.0f;  // particles per second
    static constexpr float kBurstCountCap = 10'000.0f;     // particles per burst cycle

    // Seconds of one cycle (at least 0.05).
    float duration = 5.0f;
    bool looping = true;
    // A looping system starts as if it had already run one cycle.
    bool prewarm = false;
    MinMaxFloat startDelay{0.0f};
    MinMaxFloat startLifetime{5.0f};
    MinMaxFloat startSpeed{5.0f};
    MinMaxFloat startSize{1.0f};
    MinMaxColor startColor;
    // Multiplies world gravity (9.81 down).
    float gravityModifier = 0.0f;
    // Particles per second while emitting.
    float emissionRate = 10.0f;  // at most kEmissionRateCap
    std::vector<ParticleBurst> bursts;
    // Emission pauses while this many particles live.
    int maxParticles = 1000;  // at most kMaxParticlesCap
    ParticleShape shape;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // Starts playing each time it is enabled on an active object (from a clean start).
    bool playOnAwake = true;

    // `withChildren`: also every particle system below this object (inactive ones included).
    // Play resumes a paused system, restarts a finished or stopped one, and leaves an emitting one alone.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes the live particles; the playing state stays.
    void Clear(bool withChildren = true);
    // Freezes particles and emission until Play.
    void Pause(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Advances this system by `dt` seconds (the frame stage calls it; tools may too).
    void Simulate(float dt);

    bool IsPlaying() const;
    bool IsEmitting() const;
    bool IsPaused() const { return m_state == State::Paused; }
    bool IsStopped() const { return !IsPlaying() && !IsPaused(); }
    // Playing or with live particles (with its children: any of them).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle.
    float Time() const { return m_time; }

    // The live particles with positions and velocities in world space.
    std::vector<Particle> GetParticles() const;
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first `count` of `particles` (all when negative), given in world
    // space; those with no remaining lifetime are dropped at once.
    void SetParticles(const std::vector<Particle>& particles, int count = -1);

    // For backends: the particles as simulated (in the simulation space) and the matrix to world space.
    const std::vector<Particle>& SimulationParticles() const { return m_particles; }
    Mat4 SimulationToWorld() const;

    // Each value beyond its cap: (field, "<value> is above the cap of <cap>"); empty within the caps.
    std::vector<std::pair<std::string, std::string>> OverCaps() const;

    template <class Builder>
    static void Describe(Builder& t);

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    enum class State { Stopped, Playing, Paused };

    template <class F>
    void ForEach(bool withChildren, F&& f);
    bool Finished() const { return !looping && !m_emitting && m_particles.empty(); }
    float SafeDuration() const;
    void PlaySelf();
    void StopSelf(ParticleStopBehavior behavior);
    void PauseSelf();
    void AdvanceParticles(float dt);
    void EmitOver(float dt);
    void Spawn(float age);
    // Context content can call (no parameters).
    void PlayFromContent() { Play(true); }
    void StopFromContent() { Stop(true); }
    void ClearFromContent() { Clear(true); }
    void PauseFromContent() { Pause(true); }

    std::vector<Particle> m_particles;  // in the simulation space
    State m_state = State::Stopped;
    State m_stateBeforePause = State::Stopped;
    bool m_emitting = false;
    float m_time = 0.0f;
    float m_delay = 0.0f;
    double m_emitAccumulator = 0.0;
    // The object's pose during a step, cached.
    Vec3 m_objectPosition{0.0f};
    Quat m_objectRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace quill
