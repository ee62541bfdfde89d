/*
 * Runs a particle effect as a small state machine around one list of live particles. PlaySelf
 * rewinds the cycle and turns emission on; Simulate then caches the object's pose, ages the live
 * particles and lets EmitOver work out the births of the step, which Spawn adds with the age they
 * already have. Particles are stored in the simulation space, so GetParticles and SetParticles
 * convert to and from world space. Limits are applied at creation and again during emission,
 * because the public fields can change in between.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSimulation.h"

namespace quill {

// The body lives in this file, where the registration below instantiates it. The strings are the
// names content uses for the fields and operations.
template <class Builder>
void ParticleSystem::Describe(Builder& t) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("prewarm", &ParticleSystem::prewarm);
    t.Field("startDelay", &ParticleSystem::startDelay);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    // These go through wrappers without parameters, since a member pointer doesn't carry the
    // default arguments of Play, Stop, Clear and Pause.
    t.Operation("Play", &ParticleSystem::PlayFromContent);
    t.Operation("Stop", &ParticleSystem::StopFromContent);
    t.Operation("Clear", &ParticleSystem::ClearFromContent);
    t.Operation("Pause", &ParticleSystem::PauseFromContent);
    t.Operation("Emit", &ParticleSystem::Emit);
}

namespace {
const bool kRegistered =
    TypeRegistry::Register<ParticleSystem>("ParticleSystem", [](auto& t) { ParticleSystem::Describe(t); });

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;
constexpr float kPrewarmStep = 1.0f / 30.0f;
// The longest prewarm (about five and a half minutes of loop): a longer duration starts as if that much had run.
constexpr long long kMaxPrewarmSteps = 10'000;

// A unit direction within `degrees` of +z, uniform over that cap of the sphere.
Vec3 DirectionInCone(float degrees) {
    const float maxAngle = glm::radians(Clamp(degrees, 0.0f, 180.0f));
    const float cosMax = std::cos(maxAngle);
    // Equal steps in z cover equal areas of a sphere, so z is drawn evenly instead of the angle,
    // which would crowd directions around the axis. At 180 degrees cosMax is -1 and z spans the
    // whole sphere.
    const float z = cosMax + (1.0f - cosMax) * Random::Value();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float a = Random::Value() * 2.0f * kPi;
    return Vec3(r * std::cos(a), r * std::sin(a), z);
}

// A point uniform inside the unit ball.
Vec3 PointInBall() {
    const Vec3 d = DirectionInCone(180.0f);
    // Volume grows with the cube of the distance, so the cube root keeps the density even: a draw
    // of 0.125 lands at distance 0.5.
    return d * std::cbrt(Random::Value());
}

// Fills both outputs in the object's space. A shape is sampled around its own origin with +z as
// forward, then turned by its rotation and, for the position, shifted by its offset.
void SampleShape(const ParticleShape& s, Vec3& position, Vec3& direction) {
    switch (s.type) {
    case ParticleShapeType::Point:
        position = Vec3(0.0f);
        direction = DirectionInCone(s.angle);
        break;
    case ParticleShapeType::Sphere: {
        position = PointInBall() * std::max(0.0f, s.radius);
        const float len = glm::length(position);
        // Sphere particles fly outwards. At the very centre there is no outward direction and the
        // division would blow up, so a random one is taken.
        direction = len > 1e-6f ? position / len : DirectionInCone(180.0f);
        break;
    }
    case ParticleShapeType::Cone: {
        const float radius = std::max(0.0f, s.radius);
        const float a = Random::Value() * 2.0f * kPi;
        const float d = std::sqrt(Random::Value());  // uniform over the disc
        const Vec3 radial(std::cos(a), std::sin(a), 0.0f);
        position = radial * (d * radius);
        if (radius <= 0.0f) {
            direction = DirectionInCone(s.angle);
        } else {
            // The tilt grows from the middle to the rim: with an angle of 30 degrees, a particle
            // halfway out (d = 0.5) leans 15 degrees outwards.
            const float tilt = glm::radians(Clamp(s.angle, 0.0f, 90.0f)) * d;
            direction = Vec3(0.0f, 0.0f, std::cos(tilt)) + radial * std::sin(tilt);
        }
        break;
    }
    case ParticleShapeType::Box:
        position = Vec3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) * s.boxSize;
        direction = Vec3(0.0f, 0.0f, 1.0f);
        break;
    }
    position = s.position + s.rotation * position;
    direction = s.rotation * direction;
}
}  // namespace

// With children, `f` reaches this system through the returned list and not by a separate call, so
// it isn't applied twice.
template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* s : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*s);
}

// The lower limit keeps EmitOver moving forward: a looping cycle of length 0 would give spans of 0
// and use up none of the step. NaN and infinity fall back to 5 seconds.
float ParticleSystem::SafeDuration() const { return std::isfinite(duration) ? std::max(duration, 0.05f) : 5.0f; }

// Each value beyond its cap, as "field: value (cap N)"; empty when the system is within them.
std::vector<std::pair<std::string, std::string>> ParticleSystem::OverCaps() const {
    std::vector<std::pair<std::string, std::string>> over;
    // Takes doubles so that the int and float fields share it; 20000 reads "20000.000000 is above
    // the cap of 10000".
    auto cap = [](double value, double limit) {
        return std::to_string(value) + " is above the cap of " + std::to_string(static_cast<long long>(limit));
    };
    if (maxParticles > kMaxParticlesCap) over.emplace_back("maxParticles", cap(maxParticles, kMaxParticlesCap));
    if (emissionRate > kEmissionRateCap) over.emplace_back("emissionRate", cap(emissionRate, kEmissionRateCap));
    // The two ends of a count may come in either order (Draw sorts them), so the larger one is
    // compared.
    for (size_t i = 0; i < bursts.size(); ++i)
        if (std::max(bursts[i].count.min, bursts[i].count.max) > kBurstCountCap)
            over.emplace_back("bursts[" + std::to_string(i) + "].count",
                              cap(std::max(bursts[i].count.min, bursts[i].count.max), kBurstCountCap));
    return over;
}

namespace {
// The content check reports the same findings that OnCreate warns about, so both follow OverCaps.
const bool kCapsChecked = ContentLibrary::AddComponentCheck<ParticleSystem>(
    [](const ParticleSystem& system, const ContentLibrary::ObjectReport& report) {
        for (auto& [field, message] : system.OverCaps()) report("ParticleSystem." + field, message);
    });
}  // namespace

// Clamps the fields before the system joins the simulation list. Without that list the frame stage
// wouldn't advance it.
void ParticleSystem::OnCreate() {
    if (const auto over = OverCaps(); !over.empty()) {
        std::string what;
        for (const auto& [field, message] : over) what += (what.empty() ? "" : "; ") + field + " " + message;
        Log::Warning("ParticleSystem on \"" + GetGameObject().Path() + "\": " + what + "; clamped");
        maxParticles = std::min(maxParticles, kMaxParticlesCap);
        emissionRate = std::min(emissionRate, kEmissionRateCap);
        for (ParticleBurst& b : bursts) {
            b.count.min = std::min(b.count.min, kBurstCountCap);
            b.count.max = std::min(b.count.max, kBurstCountCap);
        }
    }
    if (ParticleSimulation* sim = ParticleSimulation::Of(GetRuntime())) sim->Add(*this);
}

void ParticleSystem::OnEnable() {
    if (!playOnAwake) return;
    // PlaySelf would resume a paused system and leave an emitting one alone, so the state is reset
    // first to get a clean start. With playOnAwake off, particles and state stay as they were.
    m_particles.clear();
    m_state = State::Stopped;
    m_emitting = false;
    PlaySelf();
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.m_particles.clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.PauseSelf(); });
}

void ParticleSystem::PlaySelf() {
    if (m_state == State::Paused) {
        m_state = m_stateBeforePause;
        // Resumes in place if the system was playing and has something left to do. One paused
        // while stopped, or cleared after its emission ended, falls through and starts again.
        if (m_state == State::Playing && !Finished()) return;
    }
    // A one-shot system that has stopped emitting but still has live particles passes this test
    // and begins a new cycle; those particles stay.
    if (m_state == State::Playing && m_emitting) return;
    m_state = State::Playing;
    m_emitting = true;
    m_time = 0.0f;
    m_emitAccumulator = 0.0;
    m_delay = std::max(0.0f, startDelay.Draw());
    if (prewarm && looping) {
        m_delay = 0.0f;
        // Counted steps, not a summed float time, which stops growing at large values and never reaches the end.
        const double wanted = std::ceil(static_cast<double>(SafeDuration()) / kPrewarmStep);
        const long long steps = wanted >= kMaxPrewarmSteps ? kMaxPrewarmSteps : static_cast<long long>(wanted);
        // Simulate does nothing for a system that isn't emitting and has no particles, so the
        // state has to be set above before these steps. A duration of 5 seconds takes 150 of them.
        for (long long i = 0; i < steps; ++i) Simulate(kPrewarmStep);
    }
}

// Live particles go on moving afterwards, because Simulate runs while the list isn't empty.
// Stopping a paused system also unfreezes them.
void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    m_state = State::Stopped;
    m_emitting = false;
    m_delay = 0.0f;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) m_particles.clear();
}

void ParticleSystem::PauseSelf() {
    // A second Pause would overwrite the remembered state with Paused, and Play would then restart
    // the system instead of resuming it.
    if (m_state == State::Paused) return;
    m_stateBeforePause = m_state;
    m_state = State::Paused;
}

bool ParticleSystem::IsPlaying() const { return m_state == State::Playing && !Finished(); }

// Also true during the start delay, since PlaySelf sets m_emitting before the delay has run out.
bool ParticleSystem::IsEmitting() const { return m_state == State::Playing && m_emitting; }

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (IsPlaying() || !m_particles.empty()) return true;
    if (!withChildren) return false;
    for (ParticleSystem* s : GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (s != this && (s->IsPlaying() || !s->m_particles.empty())) return true;
    return false;
}

Mat4 ParticleSystem::SimulationToWorld() const {
    if (simulationSpace == ParticleSimulationSpace::World) return Mat4(1.0f);
    const Transform& t = GetTransform();
    // The object's scale is left out, matching Spawn and GetParticles, which use its position and
    // rotation alone.
    return TRS(t.Position(), t.Rotation(), Vec3(1.0f));
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (m_state == State::Paused || !(dt > 0.0f) || !std::isfinite(dt)) return;
    if (m_particles.empty() && !IsEmitting()) return;
    const Transform& t = GetTransform();
    m_objectPosition = t.Position();
    m_objectRotation = t.Rotation();
    // Must come before EmitOver: Spawn already moves a new particle by its share of this step, and
    // the reverse order would age it twice.
    AdvanceParticles(dt);
    if (IsEmitting()) EmitOver(dt);
    if (m_state == State::Playing && Finished()) m_state = State::Stopped;
}

void ParticleSystem::AdvanceParticles(float dt) {
    Vec3 g(0.0f, -kGravity * gravityModifier, 0.0f);
    // Local particles turn with the object, so world gravity is turned into its frame to keep
    // pulling straight down.
    if (simulationSpace == ParticleSimulationSpace::Local) g = glm::inverse(m_objectRotation) * g;
    for (Particle& p : m_particles) {
        p.remainingLifetime -= dt;
        // Velocity changes before position. From rest, with gravityModifier 1 and a step of 0.1,
        // velocity becomes -0.981 and the particle drops 0.0981. Spawn uses the same order.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

void ParticleSystem::EmitOver(float dt) {
    float remaining = dt;
    if (m_delay > 0.0f) {
        const float used = std::min(m_delay, remaining);
        m_delay -= used;
        remaining -= used;
        if (remaining <= 0.0f) return;
    }
    const float dur = SafeDuration();
    const double rate = std::isfinite(emissionRate) ? std::min(std::max(0.0f, emissionRate), kEmissionRateCap) : 0.0;
    float elapsed = dt - remaining;  // seconds of this frame before the current span
    while (remaining > 0.0f && m_emitting) {
        const float t0 = m_time;
        // If `duration` was shortened while playing, t0 can lie past the end; the span is then 0
        // and the cycle end below takes over.
        const float span = std::max(0.0f, std::min(remaining, dur - t0));
        const float t1 = t0 + span;
        // Emission over time: the k-th new particle is born where the accumulator crosses its next whole number.
        if (rate > 0.0) {
            const double before = m_emitAccumulator;
            m_emitAccumulator += rate * span;
            const long long born = static_cast<long long>(std::floor(m_emitAccumulator)) -
                                   static_cast<long long>(std::floor(before));
            // With rate 10, a span of 0.25 and 0.5 carried over, the accumulator reaches 3.0:
            // three births, at 0.05, 0.15 and 0.25 seconds into the span. In a step of the same
            // length their ages are 0.2, 0.1 and 0.
            const double first = std::floor(before) + 1.0;
            for (long long k = 0; k < born; ++k) {
                const float at = static_cast<float>((first + static_cast<double>(k) - before) / rate);
                Spawn(dt - (elapsed + at));
            }
            // The fraction is carried over, so a low rate still emits: at rate 10, steps of 0.016
            // seconds add 0.16 each until a whole particle is due.
            m_emitAccumulator -= std::floor(m_emitAccumulator);
        }
        for (const ParticleBurst& b : bursts) {
            // Zero or a negative number means repeating until the cycle ends.
            const int cycles = b.cycles > 0 ? b.cycles : 1 << 30;
            const float interval = std::max(b.interval, 0.001f);
            // Cycles before this span are skipped without visiting them one by one.
            const int firstCycle =
                t0 > b.time ? std::max(0, static_cast<int>(std::min((t0 - b.time) / interval, 1e9f)) - 1) : 0;
            // Starts a cycle early to allow for rounding in the division. With time 0, interval
            // 0.5 and t0 = 1.2, it begins at cycle 1, skips 0.5 and 1.0, and considers 1.5 first.
            for (int c = firstCycle; c < cycles; ++c) {
                const float bt = b.time + static_cast<float>(c) * interval;
                // A span includes t0 but not t1, so a burst exactly on the border fires once, in
                // the following span. Burst times grow with `c`, so the rest can be skipped.
                if (bt >= t1 || bt >= dur) break;
                if (bt < t0) continue;
                const int count = static_cast<int>(std::lround(std::min(std::max(0.0f, b.count.Draw()), kBurstCountCap)));
                for (int i = 0; i < count; ++i) Spawn(dt - (elapsed + (bt - t0)));
            }
        }
        m_time = t1;
        elapsed += span;
        remaining -= span;
        if (m_time >= dur) {
            if (looping) {
                // Bursts start over with the new cycle, while the accumulator is kept so that the
                // rate stays even across the seam.
                m_time = 0.0f;
            } else {
                m_time = dur;
                m_emitting = false;
            }
        }
        if (span <= 0.0f && m_emitting && m_time != 0.0f) break;  // no progress possible (not expected)
    }
}

// Reads the pose itself because it can be called outside Simulate, when the cached one may be old.
// A count of zero or less emits nothing.
void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    m_objectPosition = t.Position();
    m_objectRotation = t.Rotation();
    for (int i = 0, n = std::min(count, kMaxParticlesCap); i < n; ++i) Spawn(0.0f);
}

// Adds one particle born `age` seconds before the end of the step. Expects the cached pose to be
// current, which Simulate and Emit see to.
void ParticleSystem::Spawn(float age) {
    // A birth refused here is dropped, not postponed: the accumulator has already moved past it.
    if (static_cast<int>(m_particles.size()) >= std::min(maxParticles, kMaxParticlesCap)) return;
    Particle p;
    p.startLifetime = startLifetime.Draw();
    if (!(p.startLifetime > 0.0f)) return;
    Vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
    SampleShape(shape, position, direction);
    // World particles take the object's pose at birth and then stay independent of it; local ones
    // keep following the object.
    if (simulationSpace == ParticleSimulationSpace::World) {
        position = m_objectPosition + m_objectRotation * position;
        direction = m_objectRotation * direction;
    }
    p.velocity = direction * startSpeed.Draw();
    p.position = position;
    p.size = startSize.Draw();
    p.color = startColor.Draw();
    p.remainingLifetime = p.startLifetime;
    if (age > 0.0f) {
        // It would have died within the same step, so it isn't added.
        if (age >= p.remainingLifetime) return;
        Vec3 g(0.0f, -kGravity * gravityModifier, 0.0f);
        if (simulationSpace == ParticleSimulationSpace::Local) g = glm::inverse(m_objectRotation) * g;
        p.remainingLifetime -= age;
        p.velocity += g * age;
        p.position += p.velocity * age;
    }
    m_particles.push_back(p);
}

std::vector<Particle> ParticleSystem::GetParticles() const {
    std::vector<Particle> out;
    GetParticles(out);
    return out;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = m_particles;
    if (simulationSpace == ParticleSimulationSpace::Local) {
        const Transform& t = GetTransform();
        const Vec3 pos = t.Position();
        const Quat rot = t.Rotation();
        for (Particle& p : out) {
            p.position = pos + rot * p.position;
            p.velocity = rot * p.velocity;
        }
    }
    return static_cast<int>(out.size());
}

// The reverse of GetParticles: the position is subtracted before the inverse rotation is applied.
// A `count` beyond the list's size is cut to that size.
void ParticleSystem::SetParticles(const std::vector<Particle>& particles, int count) {
    const size_t n = count < 0 ? particles.size() : std::min(particles.size(), static_cast<size_t>(count));
    const Transform& t = GetTransform();
    const Vec3 pos = t.Position();
    const Quat inv = glm::inverse(t.Rotation());
    m_particles.clear();
    m_particles.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Particle p = particles[i];
        if (!(p.remainingLifetime > 0.0f)) continue;
        if (simulationSpace == ParticleSimulationSpace::Local) {
            p.position = inv * (p.position - pos);
            p.velocity = inv * p.velocity;
        }
        m_particles.push_back(p);
    }
}

}  // namespace quill
