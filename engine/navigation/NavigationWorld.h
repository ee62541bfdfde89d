// The navigation module's per-runtime state: the mesh in use, the crowd of agents, the registered off-mesh links
// and path followers, and the once-per-frame update that moves them (installed in every runtime).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMesh.h"

namespace quill {

class Runtime;
class NavMeshAgent;
class NavMeshSurface;
class OffMeshLink;
class SplineFollower;

class NavigationWorld {
public:
    NavigationWorld();
    ~NavigationWorld();

    // The world of a runtime (nullptr only if the module was not installed).
    static NavigationWorld* Of(Runtime& runtime);

    // Makes `mesh` the one in use, built by `owner`; agents are placed on it at once.
    void SetMesh(std::unique_ptr<NavMesh> mesh, NavMeshSurface* owner);
    // Drops the mesh if `owner` made it (agents halt where they stand).
    void RemoveMesh(const NavMeshSurface* owner);
    NavMesh* Mesh() const { return m_mesh.get(); }
    const NavMeshSurface* MeshOwner() const;

    // Surfaces waiting for their first-frame build. An agent that needs a mesh before that (a component that
    // sends it somewhere on its own first frame, earlier in the frame) has them built at once.
    void AddPendingSurface(NavMeshSurface& surface);
    void RemovePendingSurface(NavMeshSurface& surface);
    void BuildPendingSurfaces();

    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    // Puts an enabled agent on the mesh at its object's position if it isn't yet; true when it stands on it.
    bool EnsurePlaced(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, Vec3 target);
    void ResetDestination(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, Vec3 position);
    float RemainingDistance(const NavMeshAgent& agent) const;
    bool PathPending(const NavMeshAgent& agent) const;

    void AddLink(OffMeshLink& link);
    void RemoveLink(OffMeshLink& link);
    void LinkActivationChanged(OffMeshLink& link);
    bool LinkOccupied(const OffMeshLink& link) const;
    bool LinkConnected(const OffMeshLink& link) const;

    void AddFollower(SplineFollower& follower);
    void RemoveFollower(SplineFollower& follower);

    // One frame: link changes, warps, the crowd step, link crossings, pose write-back, then path followers.
    void Update(float dt);
    // Rebuilds the mesh's links now if any link changed (Update does it each frame).
    void RefreshLinks();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    std::vector<Ref<NavMeshSurface>> m_pendingSurfaces;
    std::unique_ptr<NavMesh> m_mesh;
    Ref<NavMeshSurface> m_owner;
};

}  // namespace quill
