// A mesh collider from a named mesh (see PhysicsMeshes): a convex hull or, for static and kinematic use, the triangles.
// A missing or unknown mesh is reported and the collider then takes no part in collisions or queries.
#pragma once

#include <string>

#include "engine/physics/Collider.h"

namespace quill {

class MeshCollider : public Collider {
public:
    std::string m_mesh;
    bool m_convex = false;
    ColliderShape Shape() const override;
};

}  // namespace quill
