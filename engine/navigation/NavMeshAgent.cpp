/*
 * Forwards an agent's calls to the runtime's NavigationWorld, which does the path finding and
 * movement and leaves its results in m_state, where the getters here read them back. Enabling
 * registers the agent and disabling removes it. A destination is accepted in two steps: the agent
 * is first placed on the mesh, then the target is handed over. Without a NavigationWorld the
 * queries return neutral values, SetDestination logs an error and Warp still moves the object.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavigationWorld.h"

namespace quill {

namespace {
const bool kRegistered = TypeRegistry::Register<NavMeshAgent>("NavMeshAgent", [](auto& t) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
    t.Field("updateRotation", &NavMeshAgent::updateRotation);
    t.Operation("ResetPath", &NavMeshAgent::ResetPath);
});
}  // namespace

NavigationWorld* NavMeshAgent::World() const { return NavigationWorld::Of(GetRuntime()); }

void NavMeshAgent::OnEnable() {
    if (NavigationWorld* w = World()) w->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationWorld* w = World()) w->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    const std::string where = "NavMeshAgent on \"" + GetGameObject().Path() + "\"";
    if (!IsActiveAndEnabled()) {
        Log::Error(where + ": SetDestination needs an active and enabled agent");
        return false;
    }
    NavigationWorld* w = World();
    // More than a test: EnsurePlaced may build a waiting surface and add the agent to the crowd,
    // so it has to run before the request.
    if (!w || !w->EnsurePlaced(*this)) {
        Log::Error(where + ": SetDestination needs an agent placed on a navigation mesh");
        return false;
    }
    return w->RequestDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
    if (NavigationWorld* w = World()) w->ResetDestination(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavigationWorld* w = World();
    // An unregistered agent has no place in the crowd, so just the object moves; AddAgent places
    // it from there when it is enabled.
    if (!w || !m_state.registered) {
        GetTransform().SetPosition(position);
        return false;
    }
    bool ok = w->Warp(*this, position);
    if (!ok) {
        GetTransform().SetPosition(position);
        // Recorded as the agent's own write, so that Update doesn't take this move for an outside
        // one if the agent gets placed later.
        m_state.lastWritten = GetTransform().Position();
        m_state.wrote = true;
    }
    return ok;
}

std::optional<Vec3> NavMeshAgent::Destination() const {
    // Arrival leaves the destination set, while HasPath turns false; ResetPath clears it.
    if (!m_state.hasDestination) return std::nullopt;
    return m_state.destination;
}

float NavMeshAgent::RemainingDistance() const {
    NavigationWorld* w = World();
    return w ? w->RemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::HasPath() const {
    return m_state.hasDestination && !m_state.arrived && m_state.placed && IsActiveAndEnabled();
}

bool NavMeshAgent::PathPending() const {
    NavigationWorld* w = World();
    return w && IsActiveAndEnabled() && w->PathPending(*this);
}

}  // namespace quill
