/*
 * Builds a walkable polygon mesh from triangles with Recast, turns it into a one-tile Detour mesh,
 * and answers nearest-point and path queries on that. Build runs the whole pipeline once and keeps
 * the polygon and detail meshes, so a later change of links repeats only the Detour step. Links
 * take two passes, because their ends are first snapped to a mesh without links. Each rebuild
 * replaces the mesh, the query and the link table together, so native pointers and polygon
 * references taken earlier no longer hold.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace quill {

namespace {
// One bit each, so that a filter can admit the ground alone or ground and links. A polygon with
// neither bit passes no filter used here.
constexpr unsigned short kFlagWalk = 1;
constexpr unsigned short kFlagLink = 2;
constexpr unsigned char kAreaGround = 0;
// Detour has a fixed number of area ids, usually 64, and the ground takes 0, which leaves 63 for
// links.
constexpr int kMaxLinkAreas = DT_MAX_AREAS - 1;
// Limits both the polygons of a path and the corners of its straightened form.
constexpr int kMaxPathPolys = 512;

// Frees a Recast object at the end of the scope, so that each early return in Build releases what
// it had allocated. It must not be copied, or the object would be freed twice.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};
}  // namespace

struct NavMesh::Impl {
    NavMeshSettings settings;
    // The polygon and detail meshes, kept to rebuild the Detour data when links change.
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Set up again by ApplyLinks with the link costs, so it belongs to the current mesh.
    dtQueryFilter filter;
    std::vector<NavMeshLink> links;                 // as given
    std::map<unsigned, dtPolyRef> linkPolys;        // connected links
    // Counts Detour meshes built, not link changes: ApplyLinks builds two, so a successful Build
    // ends at 2 and the next SetLinks at 4. Compare it only for being different.
    unsigned generation = 0;

    ~Impl() {
        FreeDetour();
        if (poly) rcFreePolyMesh(poly);
        if (detail) rcFreePolyMeshDetail(detail);
    }
    // The query goes before the mesh it reads. Clearing the pointers makes a second call harmless,
    // and the table is emptied because its references mean nothing without that mesh.
    void FreeDetour() {
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        linkPolys.clear();
    }

    // Detour data from the polygon mesh plus the given connections.
    bool MakeDetour(const std::vector<float>& conVerts, const std::vector<float>& conRad,
                    const std::vector<unsigned char>& conDir, const std::vector<unsigned char>& conArea,
                    const std::vector<unsigned short>& conFlags, const std::vector<unsigned>& conIds,
                    std::string& error) {
        // The old mesh is given up before the new one exists, so if the data can't be made,
        // Nearest finds nothing until a later rebuild succeeds.
        FreeDetour();
        dtNavMeshCreateParams p{};
        p.verts = poly->verts;
        p.vertCount = poly->nverts;
        p.polys = poly->polys;
        p.polyAreas = poly->areas;
        p.polyFlags = poly->flags;
        p.polyCount = poly->npolys;
        p.nvp = poly->nvp;
        p.detailMeshes = detail->meshes;
        p.detailVerts = detail->verts;
        p.detailVertsCount = detail->nverts;
        p.detailTris = detail->tris;
        p.detailTriCount = detail->ntris;
        // The lists run in parallel with one entry per link, except `conVerts`, which has six
        // floats for each: start, then end.
        p.offMeshConCount = static_cast<int>(conIds.size());
        if (p.offMeshConCount > 0) {
            p.offMeshConVerts = conVerts.data();
            p.offMeshConRad = conRad.data();
            p.offMeshConDir = conDir.data();
            p.offMeshConAreas = conArea.data();
            p.offMeshConFlags = conFlags.data();
            p.offMeshConUserID = conIds.data();
        }
        // These three are in world units here, whereas Recast's configuration in Build takes them
        // in cells.
        p.walkableHeight = settings.agentHeight;
        p.walkableRadius = settings.agentRadius;
        p.walkableClimb = settings.maxClimb;
        rcVcopy(p.bmin, poly->bmin);
        rcVcopy(p.bmax, poly->bmax);
        // The polygon vertices are stored as whole cells counted from bmin, so these must be the
        // cell sizes that the polygon mesh was built with; others would stretch it.
        p.cs = settings.cellSize;
        p.ch = settings.cellHeight;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        // Detour numbers a tile's vertices in 16 bits and refuses 65535 or more of them.
        if (!dtCreateNavMeshData(&p, &data, &size)) {
            error = "the mesh is too large for one tile (" + std::to_string(poly->nverts) + " vertices)";
            return false;
        }
        mesh = dtAllocNavMesh();
        // The flag makes the mesh own `data` and free it along with itself, but only once init has
        // succeeded; after a failure it must be freed here.
        if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            error = "the navigation data could not be set up";
            return false;
        }
        query = dtAllocNavMeshQuery();
        // A search that uses up its 4096 nodes ends with a partial path instead of the full one.
        if (!query || dtStatusFailed(query->init(mesh, 4096))) {
            error = "the navigation query could not be set up";
            return false;
        }
        ++generation;
        // Remember each connection's polygon, for activation and lookups.
        const dtNavMesh* cm = mesh;
        // This mesh has a single tile, so tile 0 holds all stored connections.
        const dtMeshTile* tile = cm->getTile(0);
        if (tile && tile->header) {
            dtPolyRef base = mesh->getPolyRefBase(tile);
            for (int i = 0; i < tile->header->offMeshConCount; ++i) {
                const dtOffMeshConnection& con = tile->offMeshCons[i];
                // The base reference has polygon number 0 in its low bits, so or-ing in the number
                // completes it. If links share an id, the last one stored wins.
                linkPolys[con.userId] = base | static_cast<dtPolyRef>(con.poly);
            }
        }
        return true;
    }

    // Finds the closest polygon that `f` admits within the box around `point`. Detour reports
    // success even when nothing is in reach and leaves `ref` at 0, so that is tested too; `out`
    // can't be relied on then.
    std::optional<std::pair<dtPolyRef, Vec3>> Nearest(Vec3 point, Vec3 halfExtents, const dtQueryFilter& f) const {
        if (!query) return std::nullopt;
        dtPolyRef ref = 0;
        float out[3];
        float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
        if (dtStatusFailed(query->findNearestPoly(&point.x, ext, &f, &ref, out)) || !ref) return std::nullopt;
        return std::make_pair(ref, Vec3(out[0], out[1], out[2]));
    }

    // Rebuilds everything that depends on `links`. A link with an end that finds no ground is left
    // out and its id added to `unconnected`, if given; this is no failure. False means that a
    // Detour build failed.
    bool ApplyLinks(std::vector<unsigned>* unconnected, std::string& error) {
        // Snap the ends to the walkable surface with a link-free mesh, then build the real one.
        std::vector<float> none;
        std::vector<unsigned char> noneC;
        std::vector<unsigned short> noneS;
        std::vector<unsigned> noneU;
        if (!MakeDetour(none, none, noneC, noneC, noneS, noneU, error)) return false;
        dtQueryFilter walk;
        walk.setIncludeFlags(kFlagWalk);
        // The ends may snap at least 2 units each way; sideways, an agent radius of 0.5 gives 2
        // and a radius of 1 gives 4.
        const Vec3 ext(std::max(2.0f, settings.agentRadius * 4.0f), std::max(2.0f, settings.agentHeight),
                       std::max(2.0f, settings.agentRadius * 4.0f));
        std::vector<float> verts, rad;
        std::vector<unsigned char> dir, area;
        std::vector<unsigned short> flags;
        std::vector<unsigned> ids;
        // Detour prices areas, not single polygons, so links of equal cost share one: costs 2, 5
        // and 2 get areas 1, 2 and 1.
        std::map<float, unsigned char> costAreas;
        filter = dtQueryFilter();
        filter.setIncludeFlags(kFlagWalk | kFlagLink);
        filter.setAreaCost(kAreaGround, 1.0f);
        for (const NavMeshLink& l : links) {
            auto a = Nearest(l.start, ext, walk);
            auto b = Nearest(l.end, ext, walk);
            if (!a || !b) {
                if (unconnected) unconnected->push_back(l.id);
                continue;
            }
            // Zero, negative, infinite and NaN costs count as 1. A NaN must not get further, as it
            // would break the ordering of the map's keys.
            float cost = l.cost > 0.0f && std::isfinite(l.cost) ? l.cost : 1.0f;
            auto it = costAreas.find(cost);
            if (it == costAreas.end()) {
                if (static_cast<int>(costAreas.size()) >= kMaxLinkAreas) {
                    cost = 1.0f;
                    it = costAreas.find(cost);
                }
                if (it == costAreas.end()) {
                    unsigned char a8 = static_cast<unsigned char>(1 + costAreas.size());
                    it = costAreas.emplace(cost, a8).first;
                    filter.setAreaCost(a8, cost);
                }
            }
            // The snapped points are used, not the given ones, so that the connection meets the
            // surface at both ends.
            verts.insert(verts.end(), {a->second.x, a->second.y, a->second.z, b->second.x, b->second.y, b->second.z});
            rad.push_back(settings.agentRadius);
            dir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
            area.push_back(it->second);
            flags.push_back(kFlagLink);
            ids.push_back(l.id);
        }
        // This frees the link-free mesh, so only the snapped positions carry over, not the polygon
        // references found with them.
        if (!MakeDetour(verts, rad, dir, area, flags, ids, error)) return false;
        // Each connection is built with its link flag set, so only the links that are off need a
        // change.
        for (const NavMeshLink& l : links)
            if (!l.activated) SetActivated(l.id, false);
        return true;
    }

    // Clearing the polygon's flags hides the link from the filter without a rebuild. Its table
    // entry stays, so it can be turned on again; an id that isn't connected is ignored.
    void SetActivated(unsigned id, bool on) {
        auto it = linkPolys.find(id);
        if (it != linkPolys.end() && mesh) mesh->setPolyFlags(it->second, on ? kFlagLink : 0);
    }
};

NavMesh::NavMesh() : m_impl(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                        const NavMeshSettings& s, const std::vector<NavMeshLink>& links,
                                        std::string& error) {
    if (indices.empty() || vertices.empty()) {
        error = "there is no walkable geometry";
        return nullptr;
    }
    if (indices.size() % 3 != 0) {
        error = "the triangle list has " + std::to_string(indices.size()) + " indices, not a multiple of 3";
        return nullptr;
    }
    // Recast follows these indices without checking them, so a bad one would read outside the
    // vertex list.
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            error = "a triangle index (" + std::to_string(i) + ") is out of range";
            return nullptr;
        }
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "a vertex is not a finite number";
            return nullptr;
        }
    // Both cell sizes are divisors below, so zero must not get through.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) || s.agentRadius < 0.0f ||
        s.maxClimb < 0.0f) {
        error = "the settings are out of range";
        return nullptr;
    }

    // Recast reads a flat float array, three per vertex, so Vec3 has to stay exactly three packed
    // floats.
    const float* verts = &vertices[0].x;
    const int nverts = static_cast<int>(vertices.size());
    const int ntris = static_cast<int>(indices.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 89.9f);
    // Sizes become whole cells, rounded to the strict side: height and radius up, climb down. With
    // cells 0.2 high, an agent of 1.9 needs 10 cells of head room (9.5 rounded up), and a climb of
    // 0.5 allows 2.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // 12 world units expressed in cells, such as 24 at a cell size of 0.5.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells, so they shrink in the world with the cell size: at 0.5, 64 cells
    // cover 16 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Head room above the highest surface, so that spans on top are closed.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, as 100000 x 100000 cells would overflow an int. The test has to
    // precede the height field, whose memory grows with this count.
    if (static_cast<long long>(cfg.width) * cfg.height > 40000000LL) {
        error = "the geometry is too large for the cell size (" + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells)";
        return nullptr;
    }
    // The grid size is rounded to the nearest cell, so geometry narrower than half a cell ends up
    // with 0.
    if (cfg.width <= 0 || cfg.height <= 0) {
        error = "the geometry has no horizontal extent";
        return nullptr;
    }

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return nullptr;
    }
    // 0 means not walkable. Marking changes only the triangles within the slope limit; the steep
    // ones are still rasterised, as obstacles.
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, indices.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, indices.data(), areas.data(), ntris, *solid.p, cfg.walkableClimb)) {
        error = "the triangles could not be rasterised";
        return nullptr;
    }
    // The order matters: this filter makes low steps walkable, and the next two then take that
    // away at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    // Each stage needs the one before it, and the chain stops at the first failure. Eroding by the
    // agent's radius comes before the regions, so that a path for the agent's centre keeps its
    // body clear of walls.
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable regions could not be built";
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        error = "the walkable outlines could not be built";
        return nullptr;
    }
    std::unique_ptr<NavMesh> nav(new NavMesh());
    Impl& m = *nav->m_impl;
    m.settings = s;
    // Owned by `nav` from the start, so the early returns below free them with it.
    m.poly = rcAllocPolyMesh();
    m.detail = rcAllocPolyMeshDetail();
    if (!m.poly || !m.detail || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *m.poly) ||
        !rcBuildPolyMeshDetail(&ctx, *m.poly, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *m.detail)) {
        error = "the polygons could not be built";
        return nullptr;
    }
    if (m.poly->npolys == 0) {
        error = "no surface is walkable with these agent settings";
        return nullptr;
    }
    // Recast leaves the flags at 0, and without the walk bit the filters would admit none of these
    // polygons.
    for (int i = 0; i < m.poly->npolys; ++i) {
        m.poly->areas[i] = kAreaGround;
        m.poly->flags[i] = kFlagWalk;
    }
    m.links = links;
    // Links that don't connect aren't reported here; IsLinkConnected tells afterwards.
    if (!m.ApplyLinks(nullptr, error)) return nullptr;
    return nav;
}

// Replaces the whole set of links and rebuilds, so merely turning one on or off is cheaper with
// SetLinkActivated.
bool NavMesh::SetLinks(const std::vector<NavMeshLink>& links, std::vector<unsigned>* unconnected) {
    m_impl->links = links;
    std::string error;
    return m_impl->ApplyLinks(unconnected, error);
}

void NavMesh::SetLinkActivated(unsigned id, bool activated) {
    for (NavMeshLink& l : m_impl->links)
        if (l.id == id) l.activated = activated;
    m_impl->SetActivated(id, activated);
}

// A link that is turned off still counts as connected; an unknown id doesn't.
bool NavMesh::IsLinkConnected(unsigned id) const { return m_impl->linkPolys.count(id) != 0; }

std::optional<Vec3> NavMesh::NearestPoint(Vec3 point, Vec3 halfExtents) const {
    auto r = m_impl->Nearest(point, halfExtents, m_impl->filter);
    if (!r) return std::nullopt;
    return r->second;
}

// Snaps both ends to the mesh, searches a chain of polygons between them and pulls it straight
// into corner points. Empty means that an end had no polygon in reach or the search failed. A path
// that stops short is returned like a full one, so a caller who cares must compare its last point
// with the target.
std::vector<Vec3> NavMesh::FindPath(Vec3 from, Vec3 to) const {
    const Impl& m = *m_impl;
    auto a = m.Nearest(from, Vec3(2.0f, 4.0f, 2.0f), m.filter);
    auto b = m.Nearest(to, Vec3(2.0f, 4.0f, 2.0f), m.filter);
    if (!a || !b) return {};
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    if (dtStatusFailed(m.query->findPath(a->first, b->first, &a->second.x, &b->second.x, &m.filter, polys.data(),
                                         &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return {};
    Vec3 end = b->second;
    // When the target can't be reached, findPath still succeeds with a chain to the closest
    // polygon it found. The path must then end on that polygon, at the point nearest to the
    // target.
    if (polys[npolys - 1] != b->first) {
        float closest[3];
        m.query->closestPointOnPoly(polys[npolys - 1], &b->second.x, closest, nullptr);
        end = Vec3(closest[0], closest[1], closest[2]);
    }
    std::vector<float> straight(kMaxPathPolys * 3);
    int n = 0;
    m.query->findStraightPath(&a->second.x, &end.x, polys.data(), npolys, straight.data(), nullptr, nullptr, &n,
                              kMaxPathPolys);
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return out;
}

const NavMeshSettings& NavMesh::Settings() const { return m_impl->settings; }
int NavMesh::PolygonCount() const { return m_impl->poly ? m_impl->poly->npolys : 0; }
// These are the grid's bounds, not the polygons': the top lies above the highest input vertex by
// at least the agent's height.
Aabb NavMesh::Bounds() const {
    const rcPolyMesh* p = m_impl->poly;
    return Aabb{Vec3(p->bmin[0], p->bmin[1], p->bmin[2]), Vec3(p->bmax[0], p->bmax[1], p->bmax[2])};
}
unsigned NavMesh::Generation() const { return m_impl->generation; }
// Mesh and query are borrowed and freed by the next rebuild, so fetch them again when Generation
// has changed. The filter keeps its address for the life of the NavMesh.
void* NavMesh::NativeMesh() const { return m_impl->mesh; }
void* NavMesh::NativeQuery() const { return m_impl->query; }
void* NavMesh::NativeFilter() const { return &m_impl->filter; }

// Gives the id that the link was passed in with; a ground polygon gives nullopt.
std::optional<unsigned> NavMesh::LinkOfPolygon(unsigned long long polyRef) const {
    if (!m_impl->mesh) return std::nullopt;
    const dtOffMeshConnection* con = m_impl->mesh->getOffMeshConnectionByRef(static_cast<dtPolyRef>(polyRef));
    if (!con) return std::nullopt;
    return con->userId;
}

}  // namespace quill
