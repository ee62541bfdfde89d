// Builds the scene's navigation mesh from the triangles of its walkable colliders, on its first frame or when
// asked; it expects the walkable geometry (floors, and the obstacles that cut them) on the layers of `layerMask`.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMesh.h"

namespace quill {

class NavigationWorld;

// One navigation mesh serves a runtime at a time: the one the most recently built surface made. It goes away
// with its surface (disabled or destroyed, as at a scene change); agents then halt where they stand.
// A mesh that cannot be built logs an error naming this object and leaves agents where they are. An agent asked
// to go somewhere before the surface's first frame (by a component earlier in that frame) gets the mesh built
// right then.
class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;       // degrees
    float cellSize = 1.0f / 6.0f; // horizontal voxel size
    int layerMask = -1;           // layers whose colliders are gathered (bit per layer; -1 all)
    bool buildOnFirstFrame = true;

    // Gathers the geometry and builds the mesh; false (the reason logged) when it can't be built.
    bool Build();
    // Builds from given world triangles instead of colliders (baked or generated geometry).
    bool BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices);
    // Whether this surface's mesh is the one in use.
    bool HasMesh() const;

    // The settings after checking them (bad values logged and replaced by defaults).
    NavMeshSettings CheckedSettings() const;
    // The world triangles of every enabled, non-trigger collider on the walkable layers.
    void GatherTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

protected:
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

private:
    NavigationWorld* World() const;
    bool m_built = false;  // built at least once: enabling again rebuilds
    bool m_buildTried = false;  // Build() ran (from the first frame, an agent's need, or a call)
};

}  // namespace quill
