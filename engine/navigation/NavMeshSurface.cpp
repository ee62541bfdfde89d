/*
 * Turns the triangles of the scene's colliders into a NavMesh and hands it to the runtime's
 * NavigationWorld, which owns it and remembers this surface as its source. OnEnable queues the
 * first build so that an agent can trigger it early, OnFirstFrame runs it if nothing has yet, and
 * OnDisable withdraws both the queued build and the mesh. m_buildTried keeps a failed build from
 * being repeated on the first frame, while m_built makes a later enabling rebuild at once.
 */
#include "engine/navigation/NavMeshSurface.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"

namespace quill {

namespace {
const bool kRegistered = TypeRegistry::Register<NavMeshSurface>("NavMeshSurface", [](auto& t) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("maxClimb", &NavMeshSurface::maxClimb);
    t.Field("maxSlope", &NavMeshSurface::maxSlope);
    t.Field("cellSize", &NavMeshSurface::cellSize);
    t.Field("layerMask", &NavMeshSurface::layerMask);
    t.Field("buildOnFirstFrame", &NavMeshSurface::buildOnFirstFrame);
    t.Operation("Build", &NavMeshSurface::Build);
});
}  // namespace

NavigationWorld* NavMeshSurface::World() const { return NavigationWorld::Of(GetRuntime()); }

NavMeshSettings NavMeshSurface::CheckedSettings() const {
    NavMeshSettings s;
    const std::string where = "NavMeshSurface on \"" + GetGameObject().Path() + "\": ";
    // `out` still holds the default from NavMeshSettings, so rejecting a value just leaves it
    // alone. The isfinite test is for infinity, which would pass a check such as value >= 0.
    auto check = [&](const char* name, float value, bool ok, float& out) {
        if (ok && std::isfinite(value)) {
            out = value;
        } else {
            Log::Error(where + name + " " + std::to_string(value) + " is out of range; using " + std::to_string(out));
        }
    };
    check("agentRadius", agentRadius, agentRadius >= 0.0f, s.agentRadius);
    check("agentHeight", agentHeight, agentHeight > 0.0f, s.agentHeight);
    check("maxClimb", maxClimb, maxClimb >= 0.0f, s.maxClimb);
    check("maxSlope", maxSlope, maxSlope >= 0.0f && maxSlope < 90.0f, s.maxSlope);
    check("cellSize", cellSize, cellSize > 0.0f, s.cellSize);
    // Vertical voxels follow the horizontal ones, fine enough to resolve the climb height.
    s.cellHeight = std::max(0.01f, std::min(s.cellSize * 0.5f, s.maxClimb > 0.0f ? s.maxClimb / 2.0f : 0.1f));
    // The default settings give a cellHeight of min(0.167 / 2, 0.4 / 2) = 0.083; a maxClimb of 0.1
    // lowers it to 0.05, and nothing goes below 0.01.
    return s;
}

void NavMeshSurface::GatherTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // As unsigned, -1 has all 32 bits set, and testing bit 31 stays well defined.
    const unsigned mask = static_cast<unsigned>(layerMask);
    for (Collider* c : GetRuntime().FindAll<Collider>()) {
        if (!c->IsActiveAndEnabled() || c->IsTrigger() || c->IsDestroyPending()) continue;
        int layer = c->GetGameObject().Layer();
        // The range is tested first because shifting by a negative count or by 32 and more is
        // undefined.
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
        c->AppendWorldTriangles(vertices, indices);
    }
}

bool NavMeshSurface::Build() {
    if (NavigationWorld* w = World()) w->RemovePendingSurface(*this);
    // Set before the work, so a build that fails counts as tried too.
    m_buildTried = true;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    GatherTriangles(vertices, indices);
    return BuildFromTriangles(vertices, indices);
}

bool NavMeshSurface::BuildFromTriangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
    NavigationWorld* w = World();
    if (!w) return false;
    std::string error;
    // Built without links; SetMesh adds the registered ones afterwards.
    auto mesh = NavMesh::Build(vertices, indices, CheckedSettings(), {}, error);
    if (!mesh) {
        Log::Error("NavMeshSurface on \"" + GetGameObject().Path() + "\": the navigation mesh can't be built: " +
                   error);
        return false;
    }
    // Asked before SetMesh, which makes this surface the owner.
    if (const NavMeshSurface* other = w->MeshOwner(); other && other != this)
        Log::Warning("NavMeshSurface on \"" + GetGameObject().Path() + "\" replaces the navigation mesh of \"" +
                     other->GetGameObject().Path() + "\"");
    m_built = true;
    w->SetMesh(std::move(mesh), this);
    return true;
}

bool NavMeshSurface::HasMesh() const {
    NavigationWorld* w = World();
    return w && w->Mesh() && w->MeshOwner() == this;
}

void NavMeshSurface::OnEnable() {
    if (m_built) {
        Build();
    } else if (buildOnFirstFrame && !m_buildTried) {
        if (NavigationWorld* w = World()) w->AddPendingSurface(*this);
    }
}

void NavMeshSurface::OnFirstFrame() {
    // Tried already if an agent needed the mesh earlier in this frame.
    if (buildOnFirstFrame && !m_buildTried) Build();
}

void NavMeshSurface::OnDisable() {
    if (NavigationWorld* w = World()) {
        w->RemovePendingSurface(*this);
        // Does nothing when another surface's mesh has since taken over.
        w->RemoveMesh(this);
    }
}

}  // namespace quill
