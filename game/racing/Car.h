// The part every race car shares (the player's, the computer's): wheels, engine sound, laps, progress along the
// track and the ranking the level's state machine gives it. Expects CarWheel children and, for progress, a
// projecting SplineFollower on the track spline (m_spline); the car's driver (PlayerCar or AICar) sits beside it.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/audio/AudioClipData.h"

namespace quill {
class AudioSource;
class SplineFollower;
}  // namespace quill

namespace game {

class CarWheel;

// A steering button's direction (racing levels).
enum class Direction : int { Left = 0, Right = 1, Straight = 2 };

class Car : public quill::Component {
public:
    // Counted as grounded this long after the last time every wheel touched.
    static constexpr float kGroundedGrace = 0.7f;
    // Engine pitch per unit of speed, before the pitch range clamps it.
    static constexpr float kPitchPerSpeed = 0.04f;

    float Acceleration = 0.0f;
    float MaxSpeed = 0.0f;
    float TurnAcc = 0.0f;
    float TurnMaxSpeed = 0.0f;
    float DownForce = 0.0f;
    float WheelAngle = 0.0f;  // degrees the front wheels turn when steering
    int Lap = -1;             // laps completed; -1 before the first crossing of the start line
    float LapProgress = 0.0f; // fraction 0..1 along the track
    bool MidpointAchieved = true;
    int Ranking = 0;          // place in the race from 0 (leading)

    quill::Ref<quill::SplineFollower> m_spline;
    quill::Ref<quill::GameObject> DownForceNode;
    quill::Ref<quill::GameObject> Nozzle;
    std::vector<quill::Ref<CarWheel>> Wheels;
    AudioClipData m_engineAudio;
    quill::Vec2 m_pitchMinMax{0.5f, 2.0f};
    quill::Ref<quill::AudioSource> m_engineSource;
    float m_groundedTimer = 0.0f;

    // Collects the wheels, puts the car before its first lap and starts the looping engine sound.
    void Initialize();
    void SetDirection(Direction dir);
    void SetWheelsTurnAngle(float angle);
    // Rolls every tyre by `velocity` degrees (once per frame).
    void UpdateWheels(float velocity);
    // Engine pitch from the speed, within m_pitchMinMax.
    void EngineAudio(float speed);
    float EnginePitch(float speed) const;
    void AddLap() { ++Lap; }
    void SetMidpoint(bool achieved) { MidpointAchieved = achieved; }
    void SetRanking(int rank) { Ranking = rank; }
    // Laps plus the fraction of the current one: the ranking key.
    float TotalProgress() const { return static_cast<float>(Lap) + LapProgress; }
    // True for the grace time after every wheel last touched; resets that time when they all touch now.
    bool IsGrounded();

    // The car of an object: on it or among its children, else among its parents.
    static Car* Of(const quill::GameObject& object);

protected:
    void OnUpdate() override;
};

}  // namespace game
