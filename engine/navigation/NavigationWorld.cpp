/*
 * Runs navigation for a runtime: it owns the mesh and a Detour crowd standing on it, and keeps the
 * registered agents, links and spline followers. Update brings link changes into the mesh, passes
 * outside moves, settings and requests to the crowd, steps it and writes the results back to the
 * objects. A placed agent is either in the crowd (crowdIndex >= 0) or crossing a link under this
 * code's own movement (onLink). The crowd points into the mesh data, so each rebuild of that data
 * must be followed by ResetCrowd, which gives agents new indices.
 */
#include "engine/navigation/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/OffMeshLink.h"
#include "engine/navigation/SplineFollower.h"
#include "engine/physics/Rigidbody.h"

namespace quill {

namespace {
// The crowd is initialised for this radius, so ParamsOf clamps larger agents to it.
constexpr float kMaxAgentRadius = 4.0f;
// An object further than this from where the agent last wrote it counts as moved by something
// else; smaller differences pass as rounding.
constexpr float kWarpTolerance = 1e-3f;
// Lower bound for the stopping distance: with stoppingDistance 0 an agent would otherwise have to
// hit its target exactly.
constexpr float kArriveDistance = 0.1f;
constexpr int kMaxStraight = 256;
constexpr float kMaxCrowdStep = 0.05f;

Vec3 ToVec(const float* p) { return Vec3(p[0], p[1], p[2]); }
// Ignores height, so the offset between an object and the voxelised surface doesn't count as
// distance.
float Dist2D(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Half extents of the box searched for ground under an agent: radius 0.5 and height 2 give (1, 2,
// 1).
Vec3 PlacementExtents(const NavMeshAgent& a) {
    float h = std::max(1.0f, a.radius * 2.0f);
    return Vec3(h, std::max(2.0f, a.height), h);
}
// Twice as generous as the placement box, since a target may be given roughly: the same agent gets
// (2, 4, 2).
Vec3 TargetExtents(const NavMeshAgent& a) {
    float h = std::max(2.0f, a.radius * 4.0f);
    return Vec3(h, std::max(4.0f, a.height * 2.0f), h);
}
}  // namespace

struct NavigationWorld::Impl {
    // Null without a mesh or after a failed set-up, so it is tested before a crowdIndex is used.
    dtCrowd* crowd = nullptr;
    int capacity = 64;
    // Held as Refs: an entry whose object is gone reads as null and is skipped or erased.
    std::vector<Ref<NavMeshAgent>> agents;
    struct LinkEntry {
        Ref<OffMeshLink> link;
        unsigned key = 0;
        bool valid = false;
        // The values RefreshLinks saw last, compared with the link's current ones to notice
        // changes.
        NavMeshLink applied;
    };
    std::vector<LinkEntry> links;
    // Starts at 1 because LinkConnected takes key 0 as a link that was never registered.
    unsigned nextLinkKey = 1;
    bool linksDirty = false;
    std::vector<Ref<SplineFollower>> followers;

    ~Impl() { FreeCrowd(); }
    void FreeCrowd() {
        if (crowd) dtFreeCrowd(crowd);
        crowd = nullptr;
    }
};

NavigationWorld::NavigationWorld() : m_impl(std::make_unique<Impl>()) {}
NavigationWorld::~NavigationWorld() {
    m_impl->FreeCrowd();  // before the mesh it points into
}

NavigationWorld* NavigationWorld::Of(Runtime& runtime) { return runtime.Service<NavigationWorld>(); }

const NavMeshSurface* NavigationWorld::MeshOwner() const { return m_owner.Get(); }

namespace {

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
    // Bad field values are corrected in this copy while the component keeps what was set. Radius
    // 0.5 gives a neighbour range of 6 and a path optimisation range of 15.
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Stores the raw fields, not the clamped ones; otherwise a radius of 10, clamped to 4, would look
// changed on every frame.
void MarkApplied(NavMeshAgent::State& s, const NavMeshAgent& a) {
    s.appliedSpeed = a.speed;
    s.appliedAcceleration = a.acceleration;
    s.appliedRadius = a.radius;
    s.appliedHeight = a.height;
}

// The dynamic body that moves the agent's object, if any.
Rigidbody* DrivingBody(NavMeshAgent& a) {
    Rigidbody* rb = a.GetGameObject().GetComponent<Rigidbody>();
    // A disabled or kinematic body gives nullptr, and the agent then writes the transform itself.
    return rb && rb->IsActiveAndEnabled() && !rb->IsKinematic() ? rb : nullptr;
}

}  // namespace

// --- mesh ----------------------------------------------------------------------------------------------------

static void ResetCrowd(NavigationWorld& w, NavigationWorld::Impl& m, NavMesh* mesh);

void NavigationWorld::SetMesh(std::unique_ptr<NavMesh> mesh, NavMeshSurface* owner) {
    m_mesh = std::move(mesh);
    m_owner = Ref<NavMeshSurface>(owner);
    // The new mesh has no links yet, so the list must be sent even if no link has changed.
    m_impl->linksDirty = true;
    RefreshLinks();
    // RefreshLinks stops early when the mesh is null; this call still drops the old crowd in that
    // case.
    ResetCrowd(*this, *m_impl, m_mesh.get());
}

void NavigationWorld::RemoveMesh(const NavMeshSurface* owner) {
    // A surface whose mesh was already replaced must not take down its successor's.
    if (!m_mesh || m_owner.Get() != owner) return;
    m_impl->FreeCrowd();
    m_mesh.reset();
    m_owner.Reset();
    for (auto& r : m_impl->agents)
        if (NavMeshAgent* a = r.Get()) {
            auto& s = a->RuntimeState();
            // The old indices die with the crowd. The destination is kept, so an agent sets off
            // again once a new mesh can place it.
            s.crowdIndex = -1;
            s.placed = false;
            s.onLink = false;
            s.requestSent = false;
            s.velocity = Vec3(0.0f);
        }
}

// Recreates the crowd on the current mesh data (needed whenever the data is rebuilt) and places every agent again
// where it stands.
static void ResetCrowd(NavigationWorld& w, NavigationWorld::Impl& m, NavMesh* mesh) {
    m.FreeCrowd();
    for (auto& r : m.agents)
        if (NavMeshAgent* a = r.Get()) {
            auto& s = a->RuntimeState();
            s.crowdIndex = -1;
            // An agent on a link stays placed: its start and end are stored as plain positions, so
            // the crossing survives the rebuild.
            s.placed = s.onLink;
            s.requestSent = false;
        }
    if (!mesh || !mesh->NativeMesh()) return;
    // Room for twice the current agents, never shrinking: 20 agents keep 64 places, 40 get 80. The
    // size is fixed until the next reset, and PlaceAt refuses agents beyond it.
    m.capacity = std::max<int>(m.capacity, static_cast<int>(m.agents.size()) * 2);
    m.crowd = dtAllocCrowd();
    if (!m.crowd || !m.crowd->init(m.capacity, kMaxAgentRadius, static_cast<dtNavMesh*>(mesh->NativeMesh()))) {
        Log::Error("Navigation: the agent crowd could not be set up");
        m.FreeCrowd();
        return;
    }
    *m.crowd->getEditableFilter(0) = *static_cast<dtQueryFilter*>(mesh->NativeFilter());
    // Done after the filter is copied, since placing an agent can send its request at once and
    // that search uses the crowd's filter.
    for (auto& r : m.agents)
        if (NavMeshAgent* a = r.Get()) w.EnsurePlaced(*a);
}

void NavigationWorld::AddPendingSurface(NavMeshSurface& surface) {
    for (auto& r : m_pendingSurfaces)
        if (r.Get() == &surface) return;
    m_pendingSurfaces.emplace_back(&surface);
}

void NavigationWorld::RemovePendingSurface(NavMeshSurface& surface) {
    std::erase_if(m_pendingSurfaces,
                  [&](const Ref<NavMeshSurface>& r) { return r.Get() == &surface || !r.Get(); });
}

void NavigationWorld::BuildPendingSurfaces() {
    std::vector<Ref<NavMeshSurface>> pending;
    // Build removes its surface from m_pendingSurfaces, so the loop runs over a list of its own.
    // The emptied queue also keeps a nested EnsurePlaced from starting the same builds again.
    pending.swap(m_pendingSurfaces);
    for (auto& r : pending)
        if (NavMeshSurface* s = r.Get(); s && s->IsActiveAndEnabled()) s->Build();
}

// --- agents --------------------------------------------------------------------------------------------------

void NavigationWorld::AddAgent(NavMeshAgent& agent) {
    auto& s = agent.RuntimeState();
    if (s.registered) return;
    // Must precede EnsurePlaced, which refuses unregistered agents.
    s.registered = true;
    m_impl->agents.emplace_back(&agent);
    if (s.onLink) {
        // Halted halfway across a link: go on from there unless something moved the object meanwhile.
        if (s.wrote && glm::length(agent.GetTransform().Position() - s.lastWritten) <= kWarpTolerance && m_mesh)
            s.placed = true;
        else
            s.onLink = false;
    }
    // May fail without harm: Update tries again each frame while the agent is unplaced.
    EnsurePlaced(agent);
}

void NavigationWorld::RemoveAgent(NavMeshAgent& agent) {
    auto& s = agent.RuntimeState();
    if (!s.registered) return;
    s.registered = false;
    if (m_impl->crowd && s.crowdIndex >= 0) m_impl->crowd->removeAgent(s.crowdIndex);
    // onLink, the link's ends and the destination are left as they are, so that AddAgent can
    // resume from them.
    s.crowdIndex = -1;
    s.placed = false;
    s.requestSent = false;
    s.velocity = Vec3(0.0f);
    std::erase_if(m_impl->agents, [&](const Ref<NavMeshAgent>& r) { return r.Get() == &agent || !r.Get(); });
}

// Hands the stored destination to the crowd. On failure requestSent stays as it was, so an unsent
// request is tried again by the next Update.
static bool SendRequest(NavigationWorld::Impl& m, NavMesh& mesh, NavMeshAgent& agent) {
    auto& s = agent.RuntimeState();
    if (!m.crowd || s.crowdIndex < 0) return false;
    auto* query = static_cast<dtNavMeshQuery*>(mesh.NativeQuery());
    Vec3 ext = TargetExtents(agent);
    // findNearestPoly also succeeds when the box holds no polygon and then leaves the reference 0,
    // so both results are tested.
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(query->findNearestPoly(&s.destination.x, &ext.x, m.crowd->getFilter(0), &ref, pt)) || !ref)
        return false;
    // This just queues the target; the path is worked out in later crowd updates, which is why the
    // request is marked pending.
    if (!m.crowd->requestMoveTarget(s.crowdIndex, ref, pt)) return false;
    s.requestSent = true;
    s.pending = true;
    s.arrived = false;
    return true;
}

// Gives the agent a new crowd slot at the mesh point nearest to `position`. The caller must have
// given up any earlier slot, and the object itself isn't moved here.
static bool PlaceAt(NavigationWorld::Impl& m, NavMesh& mesh, NavMeshAgent& agent, Vec3 position) {
    auto& s = agent.RuntimeState();
    if (!m.crowd) return false;
    auto snapped = mesh.NearestPoint(position, PlacementExtents(agent));
    if (!snapped) return false;
    dtCrowdAgentParams p = ParamsOf(agent);
    int idx = m.crowd->addAgent(&snapped->x, &p);
    if (idx < 0) {
        Log::Error("Navigation: too many agents (" + std::to_string(m.capacity) + "); \"" +
                   agent.GetGameObject().Path() + "\" stays off the mesh");
        return false;
    }
    s.crowdIndex = idx;
    s.placed = true;
    s.requestSent = false;
    MarkApplied(s, agent);
    // A new slot has no target, so an unfinished destination is sent again; an agent that has
    // arrived stays put.
    if (s.hasDestination && !s.arrived) SendRequest(m, mesh, agent);
    return true;
}

bool NavigationWorld::EnsurePlaced(NavMeshAgent& agent) {
    auto& s = agent.RuntimeState();
    if (!s.registered) return false;
    if (!m_mesh) BuildPendingSurfaces();
    if (!m_mesh) return false;
    // Tested after the build, because SetMesh places registered agents itself and placing one
    // twice would take two slots.
    if (s.placed) return true;
    return PlaceAt(*m_impl, *m_mesh, agent, agent.GetTransform().Position());
}

bool NavigationWorld::RequestDestination(NavMeshAgent& agent, Vec3 target) {
    auto& s = agent.RuntimeState();
    if (!m_mesh) return false;
    auto* query = static_cast<dtNavMeshQuery*>(m_mesh->NativeQuery());
    Vec3 ext = TargetExtents(agent);
    dtPolyRef ref = 0;
    float pt[3];
    // Searched before any state changes, so a target off the mesh leaves the previous destination
    // in force. The mesh's own filter is used because there may be no crowd.
    if (dtStatusFailed(query->findNearestPoly(&target.x, &ext.x, static_cast<dtQueryFilter*>(m_mesh->NativeFilter()),
                                              &ref, pt)) ||
        !ref)
        return false;
    s.hasDestination = true;
    s.destination = target;
    s.arrived = false;
    s.requestSent = false;
    s.pending = true;
    // An agent on a link has no slot yet; PlaceAt sends the request when it steps off at the far
    // end.
    if (s.crowdIndex >= 0) SendRequest(*m_impl, *m_mesh, agent);
    return true;
}

void NavigationWorld::ResetDestination(NavMeshAgent& agent) {
    auto& s = agent.RuntimeState();
    // A link crossing in progress isn't broken off; the agent stops once it is across.
    s.hasDestination = false;
    s.requestSent = false;
    s.pending = false;
    s.arrived = false;
    if (m_impl->crowd && s.crowdIndex >= 0) m_impl->crowd->resetMoveTarget(s.crowdIndex);
}

bool NavigationWorld::Warp(NavMeshAgent& agent, Vec3 position) {
    auto& s = agent.RuntimeState();
    // Leaves the crowd first, since PlaceAt adds a new slot. If placing then fails, the agent is
    // left unplaced and its object unmoved.
    if (m_impl->crowd && s.crowdIndex >= 0) m_impl->crowd->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    s.placed = false;
    s.onLink = false;
    s.velocity = Vec3(0.0f);
    if (!s.registered || !m_mesh) return false;
    if (!PlaceAt(*m_impl, *m_mesh, agent, position)) return false;
    // addAgent snaps the point itself, so the position is read back from the crowd.
    const dtCrowdAgent* ag = m_impl->crowd->getAgent(s.crowdIndex);
    agent.GetTransform().SetPosition(ToVec(ag->npos));
    s.lastWritten = agent.GetTransform().Position();
    s.wrote = true;
    return true;
}

// Length of the way left: the polygon corridor is pulled straight into corner points and the legs
// between them are added up. Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
static float StraightLength(const NavMesh& mesh, const dtCrowdAgent* ag) {
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return 0.0f;
    auto* query = static_cast<dtNavMeshQuery*>(mesh.NativeQuery());
    float pts[kMaxStraight * 3];
    int n = 0;
    if (dtStatusFailed(query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts, nullptr,
                                               nullptr, &n, kMaxStraight)) ||
        n == 0)
        return dtVdist(ag->npos, c.getTarget());
    float len = 0.0f;
    for (int i = 1; i < n; ++i) len += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    // A full buffer may have cut the path short, so the rest is counted as a straight line.
    if (n == kMaxStraight) len += dtVdist(&pts[(n - 1) * 3], c.getTarget());
    return len;
}

bool NavigationWorld::PathPending(const NavMeshAgent& agent) const {
    const auto& s = agent.RuntimeState();
    if (!s.hasDestination || s.arrived) return false;
    // Covers the time between the request and the next Update, before the crowd's own state is
    // looked at.
    if (s.pending) return true;
    if (s.onLink || !m_impl->crowd || s.crowdIndex < 0) return false;
    const dtCrowdAgent* ag = m_impl->crowd->getAgent(s.crowdIndex);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH || ag->targetReplan;
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& agent) const {
    const auto& s = agent.RuntimeState();
    if (!s.hasDestination || s.arrived) return 0.0f;
    if (PathPending(agent)) return std::numeric_limits<float>::infinity();
    Vec3 pos = agent.GetTransform().Position();
    if (s.onLink) {
        // Outside the crowd there is no corridor, so the rest is estimated in straight lines.
        // Standing 1 before a link of length 4 whose end is 10 from the destination gives 1 + 4 +
        // 10 = 15; after 1 unit of crossing it is 3 + 10 = 13.
        float d = s.linkApproached ? 0.0f : glm::length(s.linkStart - pos);
        return d + glm::length(s.linkEnd - (s.linkApproached ? pos : s.linkStart)) +
               glm::length(s.destination - s.linkEnd);
    }
    if (!m_mesh || !m_impl->crowd || s.crowdIndex < 0) return 0.0f;
    const dtCrowdAgent* ag = m_impl->crowd->getAgent(s.crowdIndex);
    // Covers failed requests as well, so 0 here doesn't mean arrival.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
    return StraightLength(*m_mesh, ag);
}

// --- links ---------------------------------------------------------------------------------------------------

void NavigationWorld::AddLink(OffMeshLink& link) {
    for (auto& e : m_impl->links)
        if (e.link.Get() == &link) return;
    Impl::LinkEntry e;
    e.link = Ref<OffMeshLink>(&link);
    // Every registration gets a fresh key, so a link added again doesn't share one with its
    // earlier entry.
    e.key = m_impl->nextLinkKey++;
    link.m_key = e.key;
    m_impl->links.push_back(e);
    // Just marked: RefreshLinks does the rebuild, so many links added in one frame cost one
    // rebuild.
    m_impl->linksDirty = true;
}

void NavigationWorld::RemoveLink(OffMeshLink& link) {
    std::erase_if(m_impl->links, [&](const Impl::LinkEntry& e) { return e.link.Get() == &link || !e.link.Get(); });
    m_impl->linksDirty = true;
}

void NavigationWorld::LinkActivationChanged(OffMeshLink& link) {
    if (m_mesh) m_mesh->SetLinkActivated(link.m_key, link.activated);
    // Keeps the stored copy in step, or RefreshLinks would see a difference and switch the link
    // again.
    for (auto& e : m_impl->links)
        if (e.link.Get() == &link) e.applied.activated = link.activated;
}

bool NavigationWorld::LinkOccupied(const OffMeshLink& link) const {
    for (auto& r : m_impl->agents)
        if (const NavMeshAgent* a = r.Get())
            if (a->RuntimeState().onLink && a->RuntimeState().linkKey == link.m_key) return true;
    return false;
}

bool NavigationWorld::LinkConnected(const OffMeshLink& link) const {
    return m_mesh && link.m_key != 0 && m_mesh->IsLinkConnected(link.m_key);
}

// Reads every link again on each call, since the objects at its ends can move without notice. A
// changed end, direction or cost rebuilds the links; a changed activation is switched in place.
void NavigationWorld::RefreshLinks() {
    Impl& m = *m_impl;
    std::erase_if(m.links, [](const Impl::LinkEntry& e) { return !e.link.Get(); });
    for (auto& e : m.links) {
        OffMeshLink& l = *e.link;
        GameObject* a = l.startTransform.Get();
        GameObject* b = l.endTransform.Get();
        bool valid = a && b;
        NavMeshLink desc;
        desc.id = e.key;
        if (valid) {
            desc.start = a->GetTransform().Position();
            desc.end = b->GetTransform().Position();
        }
        desc.bidirectional = l.bidirectional;
        desc.activated = l.activated;
        desc.cost = l.cost;
        // The comparison is exact, so even a tiny movement of an end causes a rebuild. Activation
        // is left out because it needs none.
        bool changed = valid != e.valid || (valid && (desc.start != e.applied.start || desc.end != e.applied.end ||
                                                      desc.bidirectional != e.applied.bidirectional ||
                                                      desc.cost != e.applied.cost));
        if (changed) {
            m.linksDirty = true;
            if (!valid)
                Log::Warning("OffMeshLink on \"" + l.GetGameObject().Path() +
                             "\" has no start or end object; agents can't use it");
        } else if (desc.activated != e.applied.activated && m_mesh) {
            m_mesh->SetLinkActivated(e.key, desc.activated);
        }
        e.valid = valid;
        e.applied = desc;
    }
    // Without a mesh the flag stays set and the links wait for one.
    if (!m.linksDirty || !m_mesh) return;
    m.linksDirty = false;
    std::vector<NavMeshLink> list;
    for (auto& e : m.links)
        if (e.valid) list.push_back(e.applied);
    std::vector<unsigned> unconnected;
    m_mesh->SetLinks(list, &unconnected);
    for (unsigned key : unconnected)
        for (auto& e : m.links)
            if (e.key == key)
                Log::Warning("OffMeshLink on \"" + e.link->GetGameObject().Path() +
                             "\": an end is not near the navigation mesh; agents can't use it");
    // SetLinks has made the old polygon references invalid, so the crowd is built anew; agents get
    // new slots and their requests are sent again.
    ResetCrowd(*this, m, m_mesh.get());
}

// --- followers -----------------------------------------------------------------------------------------------

void NavigationWorld::AddFollower(SplineFollower& follower) {
    for (auto& r : m_impl->followers)
        if (r.Get() == &follower) return;
    m_impl->followers.emplace_back(&follower);
}

void NavigationWorld::RemoveFollower(SplineFollower& follower) {
    std::erase_if(m_impl->followers,
                  [&](const Ref<SplineFollower>& r) { return r.Get() == &follower || !r.Get(); });
}

// --- the frame -----------------------------------------------------------------------------------------------

namespace {

// Takes the agent out of the crowd to cross the link `ref` itself, from the end nearer to it.
bool BeginLink(NavigationWorld::Impl& m, NavMesh& mesh, NavMeshAgent& agent, dtPolyRef ref, Vec3 pos) {
    auto* nav = static_cast<dtNavMesh*>(mesh.NativeMesh());
    const dtOffMeshConnection* con = nav->getOffMeshConnectionByRef(ref);
    if (!con) return false;
    unsigned short flags = 0;
    // Detour's query filters reject a polygon without flags, so such a link isn't crossed and the
    // agent stays in the crowd.
    if (dtStatusFailed(nav->getPolyFlags(ref, &flags)) || flags == 0) return false;
    auto& s = agent.RuntimeState();
    Vec3 a = ToVec(&con->pos[0]), b = ToVec(&con->pos[3]);
    // A two-way connection is stored once, so the nearer end becomes the start; a one-way link
    // keeps its stored direction.
    if ((con->flags & DT_OFFMESH_CON_BIDIR) && Dist2D(pos, b) < Dist2D(pos, a)) std::swap(a, b);
    m.crowd->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    s.onLink = true;
    s.linkKey = con->userId;
    s.linkStart = a;
    s.linkEnd = b;
    s.linkApproached = false;
    return true;
}

// The link an agent that the crowd already put on a connection is crossing: the connected one whose start is
// nearest.
dtPolyRef GuessLink(NavMesh& mesh, Vec3 pos) {
    auto* nav = static_cast<dtNavMesh*>(mesh.NativeMesh());
    // In dtNavMesh the non-const getTile is private; the const pointer picks the public one.
    const dtNavMesh* cnav = nav;
    const dtMeshTile* tile = cnav->getTile(0);
    if (!tile || !tile->header) return 0;
    dtPolyRef best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i < tile->header->offMeshConCount; ++i) {
        const dtOffMeshConnection& con = tile->offMeshCons[i];
        float d = Dist2D(pos, ToVec(&con.pos[0]));
        // Either end of a two-way link may be where the agent got on.
        if (con.flags & DT_OFFMESH_CON_BIDIR) d = std::min(d, Dist2D(pos, ToVec(&con.pos[3])));
        if (d < bestD) {
            bestD = d;
            // A polygon reference is the tile's base reference combined with the polygon's index
            // in the tile.
            best = nav->getPolyRefBase(tile) | static_cast<dtPolyRef>(con.poly);
        }
    }
    // Stays 0 when the tile has no connections; BeginLink then finds none and returns false.
    return best;
}

void Turn(NavMeshAgent& agent, Rigidbody* body, Vec3 velocity, float dt) {
    Vec3 flat(velocity.x, 0.0f, velocity.z);
    // Below 0.05 units per second the direction of travel is too uncertain to turn toward.
    if (!agent.updateRotation || glm::length(flat) < 0.05f || dt <= 0.0f) return;
    Transform& t = agent.GetTransform();
    // At 120 degrees per second and a frame of 1/60 s this turns by at most 2 degrees.
    Quat turned = RotateTowards(t.Rotation(), LookRotation(flat), std::max(0.0f, agent.angularSpeed) * dt);
    if (body)
        body->MoveRotation(turned);
    else
        t.SetRotation(turned);
}

}  // namespace

void NavigationWorld::Update(float dt) {
    Impl& m = *m_impl;
    // Comes first because it can replace the crowd and with it every crowdIndex.
    RefreshLinks();
    std::erase_if(m.agents, [](const Ref<NavMeshAgent>& r) { return !r.Get(); });
    std::vector<NavMeshAgent*> agents;
    for (auto& r : m.agents) agents.push_back(r.Get());

    if (m_mesh && m.crowd) {
        // Before the step: warps, parameter changes, requests, link hand-over.
        for (NavMeshAgent* a : agents) {
            auto& s = a->RuntimeState();
            Vec3 pos = a->GetTransform().Position();
            bool body = DrivingBody(*a) != nullptr;
            if (!s.placed) {
                // Objects are also placed here when they have come near the mesh since the last
                // frame.
                if (!EnsurePlaced(*a)) continue;
            } else if (!body && s.wrote && glm::length(pos - s.lastWritten) > kWarpTolerance) {
                Warp(*a, pos);  // someone else placed the object: adopt that pose
                if (!s.placed) continue;
            }
            // Agents crossing a link are moved in the second loop.
            if (s.crowdIndex < 0) continue;
            dtCrowdAgent* ag = m.crowd->getEditableAgent(s.crowdIndex);
            if (body) {
                // The body moved the object: the agent follows it over the mesh (a teleported body: re-placed).
                if (Dist2D(pos, ToVec(ag->npos)) > std::max(1.0f, 3.0f * a->speed * std::max(dt, 0.02f))) {
                    // The limit is 1 unit at speed 3.5 and 60 frames per second (3 * 3.5 * 0.02 =
                    // 0.21 is less); at speed 20 it becomes 1.2.
                    m.crowd->removeAgent(s.crowdIndex);
                    s.crowdIndex = -1;
                    s.placed = false;
                    if (!PlaceAt(m, *m_mesh, *a, pos)) continue;
                    // The earlier pointer belongs to the slot just given up.
                    ag = m.crowd->getEditableAgent(s.crowdIndex);
                } else {
                    auto* query = static_cast<dtNavMeshQuery*>(m_mesh->NativeQuery());
                    ag->corridor.movePosition(&pos.x, query, m.crowd->getFilter(0));
                    // The corridor may stop at the mesh's edge, so the agent takes the position it
                    // reached, not the body's.
                    dtVcopy(ag->npos, ag->corridor.getPos());
                }
            }
            if (s.appliedSpeed != a->speed || s.appliedAcceleration != a->acceleration ||
                s.appliedRadius != a->radius || s.appliedHeight != a->height) {
                dtCrowdAgentParams p = ParamsOf(*a);
                m.crowd->updateAgentParameters(s.crowdIndex, &p);
                MarkApplied(s, *a);
            }
            // Also picks up requests that failed earlier and those dropped by a crowd reset.
            if (s.hasDestination && !s.arrived && !s.requestSent) SendRequest(m, *m_mesh, *a);
            // A connection can only be the last of the listed corners, as Detour ends the list
            // there.
            if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->ncorners > 0 &&
                (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
                Vec3 corner = ToVec(&ag->cornerVerts[(ag->ncorners - 1) * 3]);
                // The hand-over happens within 2.5 radii of the link: 1.25 units for radius 0.5.
                if (Dist2D(ToVec(ag->npos), corner) < ag->params.radius * 2.5f)
                    BeginLink(m, *m_mesh, *a, ag->cornerPolys[ag->ncorners - 1], ToVec(ag->npos));
            }
        }
        if (dt > 0.0f) {
            // Long frames (high time scales) are split so that steering doesn't overshoot corners.
            int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxCrowdStep)), 1, 10);
            // A frame of 0.12 s becomes 3 steps of 0.04 s. Beyond 0.5 s the count stays at 10 and
            // the steps grow longer.
            for (int i = 0; i < steps; ++i) m.crowd->update(dt / steps, nullptr);
        }
    }

    for (NavMeshAgent* a : agents) {
        auto& s = a->RuntimeState();
        if (!s.placed) {
            s.velocity = Vec3(0.0f);
            continue;
        }
        Transform& t = a->GetTransform();
        Vec3 before = t.Position();
        Vec3 next = before;
        Rigidbody* body = DrivingBody(*a);
        if (s.crowdIndex >= 0 && m.crowd) {
            dtCrowdAgent* ag = m.crowd->getEditableAgent(s.crowdIndex);
            if (ag->state == DT_CROWDAGENT_STATE_OFFMESH && m_mesh) {
                // The crowd started the crossing itself: take it over.
                BeginLink(m, *m_mesh, *a, GuessLink(*m_mesh, ToVec(ag->npos)), ToVec(ag->npos));
            }
        }
        // Tested again because BeginLink may just have taken the agent out; it then starts
        // crossing in this same frame.
        if (s.crowdIndex >= 0 && m.crowd) {
            dtCrowdAgent* ag = m.crowd->getEditableAgent(s.crowdIndex);
            s.pending = false;
            next = ToVec(ag->npos);
            s.velocity = ToVec(ag->vel);
            // Distance counts as arrival only with a settled path; while one is being replaced,
            // the corridor may still lead elsewhere.
            if (s.hasDestination && !s.arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->targetReplan &&
                m_mesh) {
                float remaining = StraightLength(*m_mesh, ag);
                if (remaining <= std::max(a->stoppingDistance, kArriveDistance)) {
                    s.arrived = true;
                    // Dropping the target and clearing the velocities stops the agent here;
                    // otherwise it would glide on while slowing down.
                    m.crowd->resetMoveTarget(s.crowdIndex);
                    dtVset(ag->vel, 0, 0, 0);
                    dtVset(ag->dvel, 0, 0, 0);
                    dtVset(ag->nvel, 0, 0, 0);
                    s.velocity = Vec3(0.0f);
                }
            } else if (s.hasDestination && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                s.requestSent = false;  // try again next frame (the mesh may have changed)
            }
        } else if (s.onLink) {
            s.pending = false;
            // Our own crossing: to the link's start, then straight over to its end, at the agent's speed.
            float step = std::max(0.0f, a->speed) * std::max(0.0f, dt);
            Vec3 goal = s.linkApproached ? s.linkEnd : s.linkStart;
            next = MoveTowards(before, goal, step);
            if (glm::length(next - goal) < 1e-4f) {
                if (!s.linkApproached) {
                    s.linkApproached = true;
                    // What is left of the step is spent on the link, so there is no pause at its
                    // start: with a step of 0.5 and the start 0.2 away, 0.3 goes into the
                    // crossing.
                    float left = step - glm::length(goal - before);
                    next = MoveTowards(goal, s.linkEnd, std::max(0.0f, left));
                    goal = s.linkEnd;
                }
            }
            // Taken from the distance covered, so it drops by itself on a shortened last step.
            s.velocity = dt > 0.0f ? (next - before) / dt : Vec3(0.0f);
            if (s.linkApproached && glm::length(next - s.linkEnd) < 1e-4f) {
                s.onLink = false;
                s.placed = false;
                // Back into the crowd at the far end, which also sends the destination again. If
                // no slot is found, the next Update tries from the object's position.
                if (m_mesh && !PlaceAt(m, *m_mesh, *a, s.linkEnd)) s.placed = false;
            }
        }
        if (body) {
            Vec3 v = body->Velocity();
            body->SetVelocity(Vec3(s.velocity.x, v.y, s.velocity.z));
        } else {
            t.SetPosition(next);
        }
        Turn(*a, body, s.velocity, dt);
        // Read back from the transform, so that the next frame compares like with like.
        s.lastWritten = t.Position();
        s.wrote = true;
    }

    std::erase_if(m.followers, [](const Ref<SplineFollower>& r) { return !r.Get(); });
    // A copy, so followers that are added or removed during Advance can't upset the loop.
    std::vector<Ref<SplineFollower>> followers = m.followers;
    for (auto& r : followers)
        if (SplineFollower* f = r.Get()) f->Advance(dt);
}

// --- module --------------------------------------------------------------------------------------------------

namespace {
void Install(Runtime& runtime) {
    NavigationWorld& world = runtime.AddService(std::make_unique<NavigationWorld>());
    runtime.AddStageHook(FrameStage::Animation, [&world, &runtime] {
        world.Update(static_cast<float>(runtime.GetTime().deltaTime));
    });
}
// Runs during static initialisation, so the module is known before any runtime is set up in main.
const bool kInstalled = RuntimeModule::Register("navigation", 300, Install);
}  // namespace

}  // namespace quill
