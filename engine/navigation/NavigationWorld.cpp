/*
 * Builds a tiled navmesh from triangles with Recast and answers point, path and ray queries on it
 * through Detour. Build checks the input, fixes the tile grid and sets up an empty mesh;
 * BuildTiles then sorts triangles into tiles, takes unchanged tiles from a bake, builds the rest
 * on worker threads and adds them on the calling thread. ResetCrowd comes last, since agents are
 * placed on the finished mesh. RebuildTiles replaces tiles inside that same grid. Mesh, query,
 * grid, settings and agents live in one DetourWorld, which the crowd methods share.
 */
#include "engine/navigation/NavigationWorld.h"

#include "engine/core/Debug.h"
#include "engine/navigation/detail/DetourWorld.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace engine {

using namespace detail;

namespace detail {

namespace {
// Limits the polygons and corners of a path and sizes arrays on the stack. A longer route is cut
// off, its last polygon is not the goal, and CalculatePath reports it as partial.
constexpr int kMaxPathPolys = 512;
constexpr long long kMaxCellsPerTile = 4096LL * 4096LL;  // beyond this a build would take minutes
constexpr double kMaxCellsTotal = 4.0e8;                 // about 6 km square at 0.3 m cells

// Frees a Recast object on every way out of BuildTile, including its many early returns. Keep one
// holder per pointer, as a copy would free it twice.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* v) : p(v) {}
    ~Owned() { Free(p); }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};
}  // namespace

DetourWorld::DetourWorld() {
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    // Slot 0 is filled here and not handed out, so a default handle with index 0 matches no agent.
    agents.emplace_back();
}

DetourWorld::~DetourWorld() = default;

// Returns 0 without a mesh, for a non-finite point or when no polygon lies within ext. The nearest
// point means something only when the result is nonzero, so callers test that first.
dtPolyRef DetourWorld::Nearest(const Vector3& p, const float* ext, float* nearest) const {
    if (!query || !Vec3::IsFinite(p)) return 0;
    dtPolyRef ref = 0;
    float pos[3] = {p.x, p.y, p.z};
    float tmp[3];
    if (dtStatusFailed(query->findNearestPoly(pos, ext, &filter, &ref, nearest ? nearest : tmp))) return 0;
    return ref;
}

// Turns one tile's triangles into Detour tile data through a chain of Recast steps, each working
// on the results before it. It only reads shared state, which lets several threads run it at once.
// Data stays null when there is nothing walkable or a step fails, and BuildTiles then leaves that
// place empty.
TileData DetourWorld::BuildTile(const NavMeshGeometry& g, const std::vector<int>& tris, int tx, int tz) const {
    TileData out;
    out.x = tx;
    out.z = tz;
    if (tris.empty()) return out;
    const NavMeshBuildSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so rounding errs on the strict side. The
    // default settings give ceil(2.0 / 0.2) = 10, floor(0.4 / 0.2) = 2 and ceil(0.5 / 0.3) = 2
    // cells.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.tileSize = int(std::lround(tileWorldSize / cfg.cs));
    // Ground beyond the tile must be seen, or erosion and regions would go wrong at its edges.
    // With a radius of 2 cells the border is 5, so a 64-cell tile is rasterized 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    cfg.bmin[0] = origin[0] + tx * tileWorldSize - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = boundsMinY;
    cfg.bmin[2] = origin[2] + tz * tileWorldSize - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = origin[0] + (tx + 1) * tileWorldSize + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = boundsMaxY;
    cfg.bmax[2] = origin[2] + (tz + 1) * tileWorldSize + cfg.borderSize * cfg.cs;

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return out;
    const float* verts = g.vertices().data();
    const int nv = g.vertexCount();
    const int nt = int(tris.size() / 3);
    // Areas start at zero, which is unwalkable, and only triangles within the slope limit are
    // marked. Steep ones are still rasterized and so act as obstacles.
    std::vector<unsigned char> areas(size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb)) return out;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return out;
    // Pulls walkable ground back by the agent radius, so an agent can later be treated as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return out;
    if (!rcBuildDistanceField(&ctx, *chf)) return out;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return out;

    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return out;
    if (cset->nconts == 0) return out;
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return out;
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) return out;
    if (pmesh->npolys == 0) return out;
    // The query filter accepts any set flag, so a polygon left at 0 cannot be entered.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they match the tile itself and not
    // cfg.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        out.data = nullptr;
        out.size = 0;
        return out;
    }
    out.polygons = pmesh->npolys;
    return out;
}

bool DetourWorld::BuildTiles(const NavMeshGeometry& g, const std::vector<std::pair<int, int>>& tiles, int& polygons,
                             int& built) {
    // Bin triangles into the tiles they reach (with the border every tile reads).
    const float border = (std::ceil(settings.agentRadius / settings.cellSize) + 3) * settings.cellSize;
    // Maps each grid cell to its place in tiles, or -1 when it was not asked for, so triangles
    // elsewhere are skipped in one lookup.
    std::vector<int> tileIndex(size_t(tilesX) * size_t(tilesZ), -1);
    for (size_t i = 0; i < tiles.size(); ++i) tileIndex[size_t(tiles[i].second) * tilesX + tiles[i].first] = int(i);
    std::vector<std::vector<int>> perTile(tiles.size());
    const auto& v = g.vertices();
    const auto& t = g.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        float minX = v[size_t(t[i]) * 3], maxX = minX, minZ = v[size_t(t[i]) * 3 + 2], maxZ = minZ;
        for (int k = 1; k < 3; ++k) {
            float x = v[size_t(t[i + k]) * 3], z = v[size_t(t[i + k]) * 3 + 2];
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
        }
        // A triangle goes to each tile whose bordered area its box reaches. With an origin of 0,
        // tiles of 19.2 and a border of 1.5, one from x = 20 to 22 gives floor(18.5 / 19.2) = 0
        // and floor(23.5 / 19.2) = 1, so both tiles get it.
        int x0 = std::max(0, int(std::floor((minX - border - origin[0]) / tileWorldSize)));
        int x1 = std::min(tilesX - 1, int(std::floor((maxX + border - origin[0]) / tileWorldSize)));
        int z0 = std::max(0, int(std::floor((minZ - border - origin[2]) / tileWorldSize)));
        int z1 = std::min(tilesZ - 1, int(std::floor((maxZ + border - origin[2]) / tileWorldSize)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                int ti = tileIndex[size_t(z) * tilesX + x];
                if (ti >= 0) perTile[size_t(ti)].insert(perTile[size_t(ti)].end(), {t[i], t[i + 1], t[i + 2]});
            }
    }

    // A tile's fingerprint: the vertices of its triangles, in order, with the grid.
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Hashes vertex positions, not indices, so renumbered vertices keep a tile's value, while
        // a moved vertex or another triangle order changes it.
        uint64_t h = 1469598103934665603ull ^ gridKey;
        for (int idx : perTile[i]) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(&v[size_t(idx) * 3]);
            for (size_t k = 0; k < sizeof(float) * 3; ++k) h = (h ^ b[k]) * 1099511628211ull;
        }
        fingerprints[size_t(tiles[i].second) * tilesX + tiles[i].first] = h;
    }
    std::vector<TileData> results(tiles.size());
    std::vector<char> taken(tiles.size(), 0);
    for (size_t i = 0; reuse && i < tiles.size(); ++i) {
        const auto [x, z] = tiles[i];
        const NavMeshBake::Tile* t = reuse->Find(x, z, fingerprints[size_t(z) * tilesX + x]);
        if (!t) continue;
        taken[i] = 1;
        ++reused;
        results[i].x = x;
        results[i].z = z;
        // An empty baked tile counts as reused and stays taken, so known empty ground is not built
        // again.
        if (t->data.empty()) continue;
        results[i].size = int(t->data.size());
        // The mesh will own this block, free it with dtFree and write links into it, so the bake's
        // bytes are copied into Detour's own allocation.
        results[i].data = static_cast<unsigned char*>(dtAlloc(t->data.size(), DT_ALLOC_PERM));
        std::memcpy(results[i].data, t->data.data(), t->data.size());
        results[i].polygons = -1;  // counted from the tile once added
    }
    int threads = settings.buildThreads > 0 ? settings.buildThreads : int(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, hence the lower bound. With 16 cores and 3 tiles, 16
    // becomes 8 and then 3.
    threads = std::clamp(threads, 1, 8);
    threads = std::min(threads, int(tiles.size()));
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The counter hands each index to one thread, and a thread writes only the results it
        // drew, so no lock is needed.
        for (size_t i = next.fetch_add(1); i < tiles.size(); i = next.fetch_add(1))
            if (!taken[i]) results[i] = BuildTile(g, perTile[i], tiles[i].first, tiles[i].second);
    };
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(work);
        for (auto& th : pool) th.join();
    }
    for (TileData& r : results) {
        // Done on one thread, as dtNavMesh is not built for concurrent changes. The old tile goes
        // first, because addTile refuses an occupied place; it goes even when the new one is
        // empty.
        if (dtTileRef old = mesh->getTileRefAt(r.x, r.z, 0)) mesh->removeTile(old, nullptr, nullptr);
        if (!r.data) continue;
        dtTileRef ref = 0;
        if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, &ref))) {
            // A failed addTile has not taken the data, so it is freed here.
            dtFree(r.data);
            continue;
        }
        if (r.polygons < 0) {
            const dtMeshTile* tile = mesh->getTileByRef(ref);
            r.polygons = tile && tile->header ? tile->header->polyCount : 0;
        }
        polygons += r.polygons;
        ++built;
    }
    return true;
}

// Sets up the crowd anew for the current mesh and adds every live agent again from its last known
// position, since old crowd indices mean nothing in the new crowd. Without a mesh, agents keep
// their slots and handles but are marked off it.
void DetourWorld::ResetCrowd() {
    crowd.reset();
    if (!mesh) {
        for (AgentSlot& a : agents)
            if (a.alive) {
                a.crowdIndex = -1;
                a.state.onNavMesh = false;
            }
        return;
    }
    crowd.reset(dtAllocCrowd());
    if (!crowd->init(crowdCapacity, crowdMaxRadius, mesh.get())) {
        Debug::LogError("Navigation: the crowd could not be set up");
        crowd.reset();
        return;
    }
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &p);
    for (AgentSlot& a : agents) {
        if (!a.alive) continue;
        a.crowdIndex = -1;
        PlaceAgent(a, a.state.position);
        if (a.hasTarget && a.crowdIndex >= 0) {
            float nearest[3];
            dtPolyRef ref = Nearest(a.target, halfExtents, nearest);
            if (ref) crowd->requestMoveTarget(a.crowdIndex, ref, nearest);
        }
    }
}

}  // namespace detail

namespace {
// Everything besides the triangles that shapes a tile: settings and grid.
uint64_t GridKey(const DetourWorld& w) {
    // Reads the grid fields, so Build must fill them first. Origin and height range are included,
    // so geometry that moves the lower corner or the top of the world changes the key, and no tile
    // of an older bake is reused. buildThreads is left out because it does not affect the result.
    const NavMeshBuildSettings& s = w.settings;
    const float f[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight,
                       s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError,
                       s.detailSampleDistance, s.detailSampleMaxError, w.origin[0], w.origin[1], w.origin[2],
                       w.tileWorldSize, w.boundsMinY, w.boundsMaxY};
    const int n[] = {s.tileSize, s.vertsPerPoly, w.tilesX, w.tilesZ};
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t size) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(f, sizeof(f));
    mix(n, sizeof(n));
    return h;
}
}  // namespace

NavMeshBake NavigationWorld::Bake() const {
    const DetourWorld& w = *m_impl;
    NavMeshBake bake;
    if (!w.mesh) return bake;
    bake.gridKey = w.gridKey;
    for (int z = 0; z < w.tilesZ; ++z)
        for (int x = 0; x < w.tilesX; ++x) {
            // Empty tiles are stored as well, with their fingerprint and no data, so a later build
            // can reuse the knowledge that nothing is there.
            NavMeshBake::Tile& t = bake.tiles[{x, z}];
            t.fingerprint = w.fingerprints[size_t(z) * w.tilesX + x];
            if (const dtMeshTile* tile = w.mesh->getTileAt(x, z, 0); tile && tile->header && tile->data)
                t.data.assign(tile->data, tile->data + tile->dataSize);
        }
    return bake;
}

NavigationWorld::NavigationWorld() : m_impl(std::make_unique<DetourWorld>()) {}
NavigationWorld::~NavigationWorld() = default;

bool NavigationWorld::Build(const NavMeshGeometry& g, const NavMeshBuildSettings& settings, NavMeshBuildReport* report,
                            const NavMeshBake* baked) {
    DetourWorld& w = *m_impl;
    auto start = std::chrono::steady_clock::now();
    NavMeshBuildReport local;
    NavMeshBuildReport& r = report ? *report : local;
    r = NavMeshBuildReport{};
    // Drops the previous mesh as well: after a failed build there is no navmesh, and ResetCrowd
    // marks the agents off it.
    auto fail = [&](const char* reason) {
        Debug::LogWarning("Navigation: navmesh not built: ", reason);
        r.reason = reason;
        w.mesh.reset();
        w.query.reset();
        w.ResetCrowd();
        return false;
    };
    if (const char* why = settings.Problem()) return fail(why);
    if (g.empty()) return fail("no geometry");
    w.settings = settings;
    Vector3 mn = g.boundsMin(), mx = g.boundsMax();
    float extentX = mx.x - mn.x, extentZ = mx.z - mn.z;
    if (!std::isfinite(extentX) || !std::isfinite(extentZ)) return fail("geometry bounds are not finite");
    // Beyond this many cells a build would run for minutes and take gigabytes.
    if ((double(extentX) / settings.cellSize) * (double(extentZ) / settings.cellSize) > kMaxCellsTotal)
        return fail("world too large for this cell size; raise the cell size");
    if (settings.tileSize > 0) {
        w.tileWorldSize = settings.tileSize * settings.cellSize;
    } else {
        w.tileWorldSize = std::max(std::max(extentX, extentZ), settings.cellSize * 16);
        long long cells = (long long)std::ceil(w.tileWorldSize / settings.cellSize);
        if (cells * cells > kMaxCellsPerTile) return fail("world too large for one tile at this cell size; use tiles");
    }
    // Rounded up, so 50 m with 19.2 m tiles needs 3; at least one for geometry without width.
    w.tilesX = std::max(1, int(std::ceil(extentX / w.tileWorldSize)));
    w.tilesZ = std::max(1, int(std::ceil(extentZ / w.tileWorldSize)));
    if ((long long)w.tilesX * w.tilesZ > (1 << 14)) return fail("too many tiles; raise the tile or cell size");
    w.origin[0] = mn.x;
    w.origin[1] = mn.y;
    w.origin[2] = mn.z;
    w.boundsMinY = mn.y - 1.0f;
    w.boundsMaxY = mx.y + settings.agentHeight + 1.0f;

    // Tile and polygon bits share 22 bits of Detour's 32-bit reference, leaving the 10 it demands
    // for the salt. A 3 by 3 grid needs 4 bits: 16 tile slots and 1 << 18 = 262144 polygons per
    // tile.
    int tileBits = 0;
    while ((1 << tileBits) < w.tilesX * w.tilesZ) ++tileBits;
    tileBits = std::min(tileBits, 14);
    dtNavMeshParams params{};
    params.orig[0] = w.origin[0];
    params.orig[1] = w.origin[1];
    params.orig[2] = w.origin[2];
    params.tileWidth = w.tileWorldSize;
    params.tileHeight = w.tileWorldSize;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    w.mesh.reset(dtAllocNavMesh());
    if (dtStatusFailed(w.mesh->init(&params))) return fail("navmesh could not be set up");
    w.query.reset(dtAllocNavMeshQuery());
    // Allows 4096 search nodes; a search that runs out gives its best path so far, which comes out
    // as partial.
    if (dtStatusFailed(w.query->init(w.mesh.get(), 4096))) return fail("navmesh query could not be set up");

    w.gridKey = GridKey(w);
    w.fingerprints.assign(size_t(w.tilesX) * size_t(w.tilesZ), 0);
    // Borrowed for this call only. It is cleared after BuildTiles, so RebuildTiles builds anew and
    // does not read a bake the caller may have freed.
    w.reuse = baked && baked->gridKey == w.gridKey ? baked : nullptr;
    r.bakeFitsGrid = w.reuse != nullptr;
    w.reused = 0;
    std::vector<std::pair<int, int>> tiles;
    for (int z = 0; z < w.tilesZ; ++z)
        for (int x = 0; x < w.tilesX; ++x) tiles.emplace_back(x, z);
    int polygons = 0, built = 0;
    w.BuildTiles(g, tiles, polygons, built);
    w.reuse = nullptr;
    w.ResetCrowd();
    r.tilesReused = w.reused;
    r.tilesRebuilt = int(tiles.size()) - w.reused;

    // With no polygons the empty mesh stays in place, and hasMesh still answers false.
    r.ok = polygons > 0;
    r.tilesX = w.tilesX;
    r.tilesZ = w.tilesZ;
    r.tilesBuilt = built;
    r.polygons = polygons;
    r.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!r.ok) {
        r.reason = "no walkable surface";
        Debug::LogWarning("Navigation: navmesh has no walkable surface");
    }
    return r.ok;
}

// Builds the tiles under the box again from g, which must hold all their geometry and not just the
// change, since each tile is replaced whole. Grid, settings and height range stay those of the
// last Build. The crowd is not reset, so agents keep their entries.
int NavigationWorld::RebuildTiles(const NavMeshGeometry& g, const Vector3& bmin, const Vector3& bmax) {
    DetourWorld& w = *m_impl;
    if (!w.mesh) {
        Debug::LogWarning("Navigation: RebuildTiles before a navmesh was built");
        return 0;
    }
    if (!Vec3::IsFinite(bmin) || !Vec3::IsFinite(bmax)) return 0;
    // A box from x = 25 to 45 over 19.2 m tiles starting at 0 covers tiles 1 and 2. One outside
    // the grid gives an empty range and the result 0.
    int x0 = std::max(0, int(std::floor((bmin.x - w.origin[0]) / w.tileWorldSize)));
    int x1 = std::min(w.tilesX - 1, int(std::floor((bmax.x - w.origin[0]) / w.tileWorldSize)));
    int z0 = std::max(0, int(std::floor((bmin.z - w.origin[2]) / w.tileWorldSize)));
    int z1 = std::min(w.tilesZ - 1, int(std::floor((bmax.z - w.origin[2]) / w.tileWorldSize)));
    std::vector<std::pair<int, int>> tiles;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) tiles.emplace_back(x, z);
    if (tiles.empty()) return 0;
    int polygons = 0, built = 0;
    w.BuildTiles(g, tiles, polygons, built);
    return int(tiles.size());
}

void NavigationWorld::Clear() {
    // The mesh must be gone before ResetCrowd, which would otherwise set up a new crowd on it.
    m_impl->mesh.reset();
    m_impl->query.reset();
    m_impl->ResetCrowd();
}

bool NavigationWorld::hasMesh() const { return m_impl->mesh != nullptr && polygonCount() > 0; }

int NavigationWorld::polygonCount() const {
    const dtNavMesh* m = m_impl->mesh.get();
    if (!m) return 0;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

const NavMeshBuildSettings& NavigationWorld::settings() const { return m_impl->settings; }

bool NavigationWorld::SamplePosition(const Vector3& position, float maxDistance, NavMeshHit* hit) const {
    const DetourWorld& w = *m_impl;
    if (hit) *hit = NavMeshHit{};
    if (!w.query || !Vec3::IsFinite(position) || !std::isfinite(maxDistance) || maxDistance < 0) return false;
    float ext[3] = {maxDistance, maxDistance, maxDistance};
    float nearest[3];
    dtPolyRef ref = w.Nearest(position, ext, nearest);
    if (!ref) return false;
    Vector3 p(nearest[0], nearest[1], nearest[2]);
    float d = glm::distance(p, position);
    // The search uses a box, whose corners reach further than maxDistance: for 1, an offset of
    // (0.9, 0, 0.9) is 1.27 away and is refused.
    if (d > maxDistance) return false;
    if (hit) {
        hit->position = p;
        hit->distance = d;
        hit->hit = true;
        hit->mask = 1;
    }
    return true;
}

NavMeshPathStatus NavigationWorld::CalculatePath(const Vector3& start, const Vector3& end, NavMeshPath* path) const {
    const DetourWorld& w = *m_impl;
    NavMeshPath local;
    NavMeshPath& out = path ? *path : local;
    out.Clear();
    if (!w.query) return NavMeshPathStatus::PathInvalid;
    float s[3], e[3];
    dtPolyRef startRef = w.Nearest(start, w.halfExtents, s);
    dtPolyRef endRef = w.Nearest(end, w.halfExtents, e);
    if (!startRef || !endRef) return NavMeshPathStatus::PathInvalid;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = w.query->findPath(startRef, endRef, s, e, &w.filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return NavMeshPathStatus::PathInvalid;
    // Partial when Detour says so or when the polygon list ends elsewhere; the path then goes to
    // the point of the last polygon nearest the wanted end.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    float target[3] = {e[0], e[1], e[2]};
    if (partial) w.query->closestPointOnPoly(polys[npolys - 1], e, target, nullptr);
    float straight[kMaxPathPolys * 3];
    int ncorners = 0;
    w.query->findStraightPath(s, target, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxPathPolys);
    for (int i = 0; i < ncorners; ++i) out.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    out.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return out.status;
}

bool NavigationWorld::Raycast(const Vector3& start, const Vector3& end, NavMeshHit* hit) const {
    const DetourWorld& w = *m_impl;
    if (hit) *hit = NavMeshHit{};
    float s[3];
    dtPolyRef ref = w.Nearest(start, w.halfExtents, s);
    if (!ref || !Vec3::IsFinite(end)) {
        if (hit) hit->hit = true;  // off the mesh: blocked where it stands
        return true;
    }
    float e[3] = {end.x, end.y, end.z};
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    w.query->raycast(ref, s, e, &w.filter, &t, normal, polys, &n, kMaxPathPolys);
    // Detour sets t to a huge value when the ray reaches its end, so a t up to 1 is a wall. From x
    // = 0 to 10, t = 0.4 puts the hit at 4.
    const bool blocked = t <= 1.0f;
    if (hit) {
        float f = blocked ? t : 1.0f;
        hit->position = Vector3(s[0], s[1], s[2]) + (end - Vector3(s[0], s[1], s[2])) * f;
        hit->normal = Vector3(normal[0], normal[1], normal[2]);
        hit->distance = glm::distance(Vector3(s[0], s[1], s[2]), hit->position);
        hit->hit = blocked;
    }
    return blocked;
}

void NavigationWorld::CollectEdges(std::vector<Vector3>& lines) const {
    lines.clear();
    const dtNavMesh* m = m_impl->mesh.get();
    if (!m) return;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header) continue;
        for (int p = 0; p < t->header->polyCount; ++p) {
            const dtPoly& poly = t->polys[p];
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* a = &t->verts[poly.verts[k] * 3];
                // The modulo closes the polygon. An edge shared by two polygons is listed twice.
                const float* b = &t->verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                lines.emplace_back(a[0], a[1], a[2]);
                lines.emplace_back(b[0], b[1], b[2]);
            }
        }
    }
}

}  // namespace engine
