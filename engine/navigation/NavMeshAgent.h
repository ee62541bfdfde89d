// An agent that walks its object over the scene's navigation mesh toward a destination, avoiding other agents and
// crossing off-mesh links; it expects a NavMeshSurface in the scene and stands on the mesh (its pivot at the feet).
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quill {

class GameObject;
class NavigationWorld;

// Moves its object each frame in scaled time (after routines), turning it toward travel at `angularSpeed`.
//
// Pose ownership: the agent writes its object's position and rotation. A position written by anything else
// (revive poses, scripted placement) is taken as a warp: the agent re-snaps to the mesh at that point and keeps
// its destination. Disabling halts it where it stands (also halfway across a link); enabling resumes from there.
// On an object with a dynamic (non-kinematic) Rigidbody the agent does not write the position: each frame it sets
// the body's horizontal velocity to its own (keeping the vertical one), turns the body with MoveRotation, and
// follows wherever the body went, so pushes and collisions still act. A kinematic body simply follows the pose
// the agent writes.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // maximum speed, world units per second
    float acceleration = 8.0f;     // world units per second squared
    float angularSpeed = 120.0f;   // degrees per second, turning toward travel
    float stoppingDistance = 0.0f; // arrival when the remaining path is this short
    float radius = 0.5f;
    float height = 2.0f;
    bool updateRotation = true;    // whether the agent turns its object

    // Sends the agent toward `target` (the nearest reachable point of it). Logs an error and returns false when
    // the agent is not active and enabled or not on a navigation mesh; returns false when the target is not near
    // the mesh.
    bool SetDestination(Vec3 target);
    // Forgets the destination; the agent stops.
    void ResetPath();
    // Moves the agent (and its object) to the nearest mesh point of `position`, keeping its destination.
    bool Warp(Vec3 position);

    // The destination last set, while it stands.
    std::optional<Vec3> Destination() const;
    // The agent's actual velocity (zero while disabled or halted).
    Vec3 Velocity() const { return m_state.velocity; }
    // Along the path; 0 without a path, +infinity while the path is still being computed.
    float RemainingDistance() const;
    // A destination is set, not yet reached, and a path to it exists or is being computed.
    bool HasPath() const;
    // The path to a new destination is still being computed (until the next agent update).
    bool PathPending() const;
    bool IsOnNavMesh() const { return m_state.placed; }
    bool IsOnOffMeshLink() const { return m_state.onLink; }

    // Run-time state kept by the navigation module.
    struct State {
        bool registered = false;
        bool placed = false;        // standing on the mesh (in the crowd or on a link)
        int crowdIndex = -1;
        bool wrote = false;
        Vec3 lastWritten{0.0f};
        bool hasDestination = false;
        Vec3 destination{0.0f};
        bool requestSent = false;   // the destination has been handed to the crowd
        bool arrived = false;
        bool pending = false;       // a request made since the last update
        Vec3 velocity{0.0f};
        // Link traversal (our own movement, outside the crowd).
        bool onLink = false;
        unsigned linkKey = 0;
        Vec3 linkStart{0.0f};
        Vec3 linkEnd{0.0f};
        bool linkApproached = false;  // the agent has reached the link's start and is crossing
        // Parameters last handed to the crowd.
        float appliedSpeed = -1.0f, appliedAcceleration = -1.0f, appliedRadius = -1.0f, appliedHeight = -1.0f;
    };
    State& RuntimeState() { return m_state; }
    const State& RuntimeState() const { return m_state; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NavigationWorld* World() const;
    State m_state;
};

}  // namespace quill
