// A walkable navigation mesh voxelised from world triangles, with off-mesh links (jumps over gaps) as part of it.
// Expects triangles in world units (y up); the link list can be replaced at any time without re-voxelising.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace quill {

// How the walkable surface is derived from the geometry: the agent's size, how high a step it can take and how
// steep a slope it can walk, and the voxel size (smaller is finer and slower to build).
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;  // degrees
    float cellSize = 1.0f / 6.0f;
    float cellHeight = 0.1f;
};

// One off-mesh connection. `id` is the caller's key, reported back when an agent finds it on its way.
struct NavMeshLink {
    unsigned id = 0;
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    bool bidirectional = true;
    bool activated = true;
    float cost = 1.0f;  // multiplies the link's length in path costs; <= 0 counts as 1
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh of `vertices` / `indices` (three per triangle). On failure returns nullptr and puts the
    // reason in `error` (no triangles, bad indices, nothing walkable, too large).
    static std::unique_ptr<NavMesh> Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                          const NavMeshSettings& settings, const std::vector<NavMeshLink>& links,
                                          std::string& error);

    // Replaces the off-mesh links (the polygons stay; the mesh data is rebuilt). Link endpoints are snapped to the
    // nearest walkable point; the ids of links whose ends are not near the mesh go to `unconnected`.
    // Every polygon reference handed out before is invalid afterwards.
    bool SetLinks(const std::vector<NavMeshLink>& links, std::vector<unsigned>* unconnected = nullptr);
    // Switches a link on or off without a rebuild (off: no path uses it).
    void SetLinkActivated(unsigned id, bool activated);
    bool IsLinkConnected(unsigned id) const;

    // The nearest walkable point within `halfExtents` of `point`.
    std::optional<Vec3> NearestPoint(Vec3 point, Vec3 halfExtents = Vec3(2.0f, 4.0f, 2.0f)) const;
    // The corner points of the shortest path (start and end included), links crossed as straight segments.
    // Empty when either end is off the mesh; a path to an unreachable point ends at the nearest reachable one.
    std::vector<Vec3> FindPath(Vec3 from, Vec3 to) const;

    const NavMeshSettings& Settings() const;
    int PolygonCount() const;
    Aabb Bounds() const;
    // Bumped on every rebuild of the mesh data (link changes).
    unsigned Generation() const;

    // The backing library's objects, for the navigation module's own code (dtNavMesh*, dtNavMeshQuery*,
    // dtQueryFilter*).
    void* NativeMesh() const;
    void* NativeQuery() const;
    void* NativeFilter() const;
    // The link id of an off-mesh connection polygon, or nullopt.
    std::optional<unsigned> LinkOfPolygon(unsigned long long polyRef) const;

    struct Impl;

private:
    NavMesh();
    std::unique_ptr<Impl> m_impl;
};

}  // namespace quill
