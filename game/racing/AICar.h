// A computer-driven race car: after the start tap and its own delay it drives a loop of waypoints over the
// navigation mesh, slower when far from the player car, and shoves the player car away on contact. Expects a
// NavMeshAgent and a dynamic Rigidbody on its object, a Car on it or a child, m_waypoints and a trigger collider.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/ContactReceiver.h"
#include "engine/physics/Rigidbody.h"
#include "game/racing/AIWaypoint.h"
#include "game/racing/Car.h"

namespace game {

class AICar : public quill::Component, public quill::ContactReceiver {
public:
    static constexpr float kWaypointReached = 5.0f;  // closer than this to its target, the car takes the next
    static constexpr float kFarSpeedShare = 0.6f;    // share of the speed beyond m_slowDownRadius
    static constexpr float kShove = 300.0f;          // forward acceleration for one step when the player touches
    static constexpr float kPlayerSlowDown = 0.85f;

    std::vector<quill::Ref<AIWaypoint>> m_waypoints;
    float m_delayBeforeStart = 0.0f;
    float m_slowDownRadius = 0.0f;
    float m_origSpeed = 0.0f;
    quill::Ref<quill::Rigidbody> m_rb;
    quill::Ref<Car> m_car;
    quill::Ref<quill::NavMeshAgent> m_agent;
    quill::Ref<AIWaypoint> m_waypointTarget;
    int m_currentWaypointIndex = 0;

    // Starts the start routine (the player's start tap).
    void StartRace();
    void SetWaypoint(AIWaypoint* wp);
    void NextWaypoint();
    // The agent's speed for a player car `distance` away.
    float SpeedFor(float distance) const;

    void OnTriggerEnter(quill::Collider& other) override;

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine StartSequence();
    quill::RoutineSlot m_start;
};

}  // namespace game
