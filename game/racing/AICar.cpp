/*
 * Drives a computer car by giving its navigation agent one waypoint after another. OnFirstFrame
 * finds the agent, body and Car, StartRace launches a delayed routine that sets the first target,
 * and from then on OnUpdate moves to the next waypoint and adjusts the speed by the distance to
 * the player car. Until a target is set, OnUpdate only keeps the engine sound going.
 */
#include "game/racing/AICar.h"

#include <glm/glm.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/core/GameManager.h"
#include "game/racing/PlayerCar.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<AICar>("AICar", [](auto& t) {
    t.Field("m_waypoints", &AICar::m_waypoints);
    t.Field("m_delayBeforeStart", &AICar::m_delayBeforeStart);
    t.Field("m_slowDownRadius", &AICar::m_slowDownRadius);
    t.Field("m_origSpeed", &AICar::m_origSpeed);
    t.Field("m_currentWaypointIndex", &AICar::m_currentWaypointIndex);
    t.Operation("StartRace", &AICar::StartRace);
    t.Operation("NextWaypoint", &AICar::NextWaypoint);
});

// Content check for level scenes: one set waypoint is enough to pass, and nothing is reported
// where no GameManager is found.
const bool kChecked = quill::ContentLibrary::AddComponentCheck<AICar>(
    [](const AICar& car, const quill::ContentLibrary::ObjectReport& report) {
        // A template's waypoints are the scene's to give; a level scene (it has the state machine) must.
        if (!car.GetRuntime().FindFirst<GameManager>(true)) return;
        bool any = false;
        for (const auto& wp : car.m_waypoints) any = any || wp.Get();
        if (!any) report("AICar.m_waypoints", "a computer car needs a loop of waypoints to drive");
    });
}  // namespace

void AICar::OnFirstFrame() {
    m_agent = GetGameObject().GetComponent<quill::NavMeshAgent>();
    // The agent's own speed replaces any registered m_origSpeed. It has to be taken before
    // OnUpdate starts overwriting agent->speed, or the reduced speed would become the base.
    if (quill::NavMeshAgent* agent = m_agent.Get()) m_origSpeed = agent->speed;
    else quill::Log::Error("Couldn't find NavMeshAgent on " + GetGameObject().Path());
    m_rb = GetGameObject().GetComponent<quill::Rigidbody>();
    m_car = GetGameObject().GetComponentInChildren<Car>();
    if (Car* car = m_car.Get()) car->Initialize();
    else quill::Log::Error("Couldn't find Car on " + GetGameObject().Path());
}

void AICar::StartRace() {
    if (m_waypoints.empty() || !m_waypoints.front()) {
        quill::Log::Error("The computer car " + GetGameObject().Path() + " has no waypoints: it stays put");
        return;
    }
    m_start.Restart(*this, StartSequence());
}

// The index is reset along with the target, so a restarted race begins again at the first
// waypoint.
quill::Routine AICar::StartSequence() {
    co_await quill::Seconds{m_delayBeforeStart};
    m_currentWaypointIndex = 0;
    SetWaypoint(m_waypoints.front().Get());
}

// A null waypoint clears the target and sends the agent no new destination; OnUpdate then stops
// advancing until another waypoint is set.
void AICar::SetWaypoint(AIWaypoint* wp) {
    m_waypointTarget = wp;
    if (!wp) return;
    if (quill::NavMeshAgent* agent = m_agent.Get()) agent->SetDestination(wp->Destination());
}

void AICar::NextWaypoint() {
    if (m_waypoints.empty()) return;
    // The modulo closes the loop: with 4 waypoints, index 3 goes to (3 + 1) % 4 = 0.
    m_currentWaypointIndex = (m_currentWaypointIndex + 1) % static_cast<int>(m_waypoints.size());
    SetWaypoint(m_waypoints[static_cast<size_t>(m_currentWaypointIndex)].Get());
}

// With m_origSpeed 10 the result is 10 inside the radius and 6 from the radius outwards; a
// distance equal to the radius already counts as far.
float AICar::SpeedFor(float distance) const {
    return distance < m_slowDownRadius ? m_origSpeed : m_origSpeed * kFarSpeedShare;
}

void AICar::OnUpdate() {
    const quill::Rigidbody* rb = m_rb.Get();
    const float speed = rb ? glm::length(rb->Velocity()) : 0.0f;
    Car* car = m_car.Get();
    // Comes before the target check so that the engine pitch follows the real speed even while the
    // car waits for its start.
    if (car) car->EngineAudio(speed);
    const AIWaypoint* target = m_waypointTarget.Get();
    if (!target) return;
    const quill::Vec3 here = GetTransform().Position();
    // Distance is measured to the waypoint itself, and the 5-unit margin lets the car turn to the
    // next one without having to hit the exact point.
    if (target->DistanceToWaypoint(here) < kWaypointReached) NextWaypoint();
    if (quill::NavMeshAgent* agent = m_agent.Get()) {
        const PlayerCar* player = PlayerCar::Instance.Get();
        // Without a player car every computer car counts as far away.
        const float distance = player ? glm::distance(here, player->GetTransform().Position()) : m_slowDownRadius;
        agent->speed = SpeedFor(distance);
    }
    if (car) car->UpdateWheels(speed);
}

// The push goes to this car's own body, along its own forward direction; the player car gets only
// the 0.85 velocity factor.
void AICar::OnTriggerEnter(quill::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player")) return;
    // Applied over the next physics step.
    if (quill::Rigidbody* rb = m_rb.Get()) rb->AddForce(GetTransform().Forward() * kShove, quill::ForceMode::Acceleration);
    if (PlayerCar* player = PlayerCar::Instance.Get()) player->MultiplyVelocity(kPlayerSlowDown);
}

}  // namespace game
