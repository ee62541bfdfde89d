// Values of particle systems: numbers and colours that are constant or drawn at random between two, the
// emission shape, bursts, and one particle as game code reads and writes it.
#pragma once

#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Math.h"

namespace quill {

// A constant, or a value drawn uniformly between min and max for each particle. Content writes a number or
// [min, max].
struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;

    MinMaxFloat() = default;
    MinMaxFloat(float constant) : min(constant), max(constant) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    bool IsConstant() const { return min == max; }
    // Draws from quill::Random unless constant.
    float Draw() const;
    bool operator==(const MinMaxFloat&) const = default;
};

// A constant colour, or one drawn between two (one random blend factor for all channels). Content writes a
// colour or {"min": colour, "max": colour}.
struct MinMaxColor {
    Color min = Color::White;
    Color max = Color::White;

    MinMaxColor() = default;
    MinMaxColor(Color constant) : min(constant), max(constant) {}
    MinMaxColor(Color lo, Color hi) : min(lo), max(hi) {}
    bool IsConstant() const { return min == max; }
    Color Draw() const;
    bool operator==(const MinMaxColor&) const = default;
};

template <>
struct FieldCodec<MinMaxFloat> {
    static std::string Describe() { return "a number or [min, max]"; }
    static bool Read(const nlohmann::json& v, MinMaxFloat& out, ContentReader& r);
    static nlohmann::json Write(const MinMaxFloat& v);
};
template <>
struct FieldCodec<MinMaxColor> {
    static std::string Describe() { return "a colour or {\"min\": colour, \"max\": colour}"; }
    static bool Read(const nlohmann::json& v, MinMaxColor& out, ContentReader& r);
    static nlohmann::json Write(const MinMaxColor& v);
};

// Where new particles start and which way they fly, in the system's object frame (forward = +z):
// Point: from the origin, within `angle` degrees of forward (180: every direction);
// Sphere: from inside a ball of `radius`, straight outwards;
// Cone: from a disc of `radius` across forward, opening outwards by up to `angle` degrees at the rim;
// Box: from inside a box of `boxSize`, along forward.
enum class ParticleShapeType { Point, Sphere, Cone, Box };

struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;
    Vec3 boxSize{1.0f};
    // The shape's placement in the object's frame.
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart (cycles 0:
// every interval to the end of the cycle).
struct ParticleBurst {
    float time = 0.0f;
    MinMaxFloat count{30.0f};
    int cycles = 1;
    float interval = 0.01f;
};

// Simulation space: Local particles move with the object (its position and rotation); World particles stay
// where they were emitted.
enum class ParticleSimulationSpace { Local, World };

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// One live particle. Through GetParticles / SetParticles positions and velocities are in world space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;  // seconds left; 0 or less removes it
    float startLifetime = 0.0f;
    float size = 1.0f;
    Color color = Color::White;
};

}  // namespace quill
