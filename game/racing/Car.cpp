/*
 * Holds what race cars share: wheels, engine sound, grounded state and lap progress. Initialize
 * must run first, since it collects the wheels and starts the sound that the other methods work
 * on; AICar calls it on its first frame. Afterwards the driver passes in speed and direction,
 * while OnUpdate advances the grounded timer and copies the progress from the spline.
 */
#include "game/racing/Car.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/SplineFollower.h"
#include "game/audio/AudioManager.h"
#include "game/racing/CarWheel.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<Car>("Car", [](auto& t) {
    t.Field("Acceleration", &Car::Acceleration);
    t.Field("MaxSpeed", &Car::MaxSpeed);
    t.Field("TurnAcc", &Car::TurnAcc);
    t.Field("TurnMaxSpeed", &Car::TurnMaxSpeed);
    t.Field("DownForce", &Car::DownForce);
    t.Field("WheelAngle", &Car::WheelAngle);
    t.Field("Lap", &Car::Lap);
    t.Field("LapProgress", &Car::LapProgress);
    t.Field("MidpointAchieved", &Car::MidpointAchieved);
    t.Field("Ranking", &Car::Ranking);
    t.Field("m_spline", &Car::m_spline);
    t.Field("DownForceNode", &Car::DownForceNode);
    t.Field("Nozzle", &Car::Nozzle);
    t.Field("m_engineAudio", &Car::m_engineAudio);
    t.Field("m_pitchMinMax", &Car::m_pitchMinMax);
    t.Field("m_groundedTimer", &Car::m_groundedTimer);
    t.Operation("Initialize", &Car::Initialize);
    t.Operation("AddLap", &Car::AddLap);
    t.Operation("SetMidpoint", &Car::SetMidpoint);
    t.Operation("SetRanking", &Car::SetRanking);
});
}  // namespace

void Car::Initialize() {
    // Cleared first so that a second Initialize doesn't list each wheel twice.
    Wheels.clear();
    for (CarWheel* wheel : GetGameObject().GetComponentsInChildren<CarWheel>(true)) Wheels.emplace_back(wheel);
    Lap = -1;
    MidpointAchieved = true;
    // The old sound is stopped before its reference is dropped, since afterwards nothing here
    // could reach it. Without a valid clip or an AudioManager the source stays empty and
    // EngineAudio does nothing.
    if (quill::AudioSource* old = m_engineSource.Get()) old->Stop();
    m_engineSource = {};
    if (m_engineAudio.IsValid())
        if (AudioManager* audio = AudioManager::Instance.Get())
            m_engineSource = audio->PlaySFX(m_engineAudio, &GetGameObject(), true);
}

// 180 degrees is straight ahead for the wheels: a WheelAngle of 30 gives 150 for left and 210 for
// right.
void Car::SetDirection(Direction dir) {
    switch (dir) {
        case Direction::Left: SetWheelsTurnAngle(180.0f - WheelAngle); break;
        case Direction::Right: SetWheelsTurnAngle(180.0f + WheelAngle); break;
        case Direction::Straight: SetWheelsTurnAngle(180.0f); break;
    }
}

void Car::SetWheelsTurnAngle(float angle) {
    for (const auto& w : Wheels)
        if (CarWheel* wheel = w.Get()) wheel->SetTargetRotation(angle);
}

void Car::UpdateWheels(float velocity) {
    for (const auto& w : Wheels)
        if (CarWheel* wheel = w.Get()) wheel->RotateThroughSpeed(velocity);
}

// The two limits are sorted first because std::clamp needs low <= high; a pair entered as (2, 0.5)
// therefore works like (0.5, 2).
float Car::EnginePitch(float speed) const {
    const float low = std::min(m_pitchMinMax.x, m_pitchMinMax.y);
    const float high = std::max(m_pitchMinMax.x, m_pitchMinMax.y);
    return std::clamp(speed * kPitchPerSpeed, low, high);
}

void Car::EngineAudio(float speed) {
    if (quill::AudioSource* source = m_engineSource.Get()) source->pitch = EnginePitch(speed);
}

// For kGroundedGrace seconds after a successful check the answer is true without looking at the
// wheels, which bridges short hops. After that every wheel present must touch the ground, and only
// then does the timer restart; a single wheel in the air gives false. A car with no wheels counts
// as grounded.
bool Car::IsGrounded() {
    if (m_groundedTimer < kGroundedGrace) return true;
    for (const auto& w : Wheels)
        if (const CarWheel* wheel = w.Get(); wheel && !wheel->IsGrounded) return false;
    m_groundedTimer = 0.0f;
    return true;
}

// Searches downwards first and upwards only if that finds nothing, so a hit on either a car's root
// or one of its parts leads to the Car; null when neither search finds one.
Car* Car::Of(const quill::GameObject& object) {
    if (Car* car = object.GetComponentInChildren<Car>()) return car;
    return object.GetComponentInParent<Car>();
}

void Car::OnUpdate() {
    // Runs on every update and is set back only by IsGrounded, so it measures the time since the
    // wheels were last checked and found down.
    m_groundedTimer += static_cast<float>(quill::Time::DeltaTime());
    // Without a spline follower LapProgress keeps its last value.
    if (const quill::SplineFollower* spline = m_spline.Get()) LapProgress = spline->Percent();
}

}  // namespace game
