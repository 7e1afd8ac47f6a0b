// Our navigation world against raw Recast/Detour doing the same work.
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsTypes.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace engine::bench {
namespace {

// A 300 x 300 m island: a rolling dome with 120 rocks and huts on it.
const NavMeshGeometry& Island() {
    // Built on the first call and kept for the whole process, so our builds and the raw ones read
    // the same triangles.
    static NavMeshGeometry g = [] {
        NavMeshGeometry geo;
        HeightfieldData f;
        f.samplesX = f.samplesZ = 151;
        f.cellSizeX = f.cellSizeZ = 2.0f;
        for (int z = 0; z < 151; ++z)
            for (int x = 0; x < 151; ++x) {
                // Grid index 75 is the centre, where the dome term is 12. In the middle of an edge
                // (dx = 1, dz = 0) it is 0, and at a corner it is -12, before the ripple of up to
                // 1.5 either way.
                float dx = (x - 75) / 75.0f, dz = (z - 75) / 75.0f;
                f.heights.push_back(12.0f * (1.0f - (dx * dx + dz * dz)) + 1.5f * std::sin(x * 0.31f) * std::cos(z * 0.27f));
            }
        // The field runs from 0 to 300 m on both axes, 150 cells of 2 m, so moving it by -150
        // centres the island on the origin.
        geo.AddHeightfield(f, glm::translate(Matrix4x4(1.0f), Vector3(-150, 0, -150)));
        uint32_t seed = 99;
        auto next = [&] {
            // Unsigned arithmetic wraps by definition, and the fixed seed repeats the same
            // sequence in each run. The top 24 bits divided by 2^24 give a value from 0 up to but
            // not including 1, which a float holds exactly.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < 120; ++i) {
            float x = -120 + next() * 240, z = -120 + next() * 240;
            float dx = x / 150, dz = z / 150;
            // The dome formula again, in metres instead of samples and without the ripple, so a
            // rock sits near the ground rather than exactly on it.
            float y = 12.0f * (1.0f - (dx * dx + dz * dz));
            geo.AddBox({x, y + 1, z}, {2 + next() * 4, 2 + next() * 3, 2 + next() * 4}, Quat::Euler(0, next() * 90, 0));
        }
        return geo;
    }();
    return g;
}

NavMeshBuildSettings IslandSettings(int threads) {
    NavMeshBuildSettings s;
    s.cellSize = 0.3f;
    s.cellHeight = 0.2f;
    // Tiles are counted in cells: 64 cells of 0.3 m make a tile 19.2 m wide.
    s.tileSize = 64;
    s.buildThreads = threads;
    return s;
}

// ---------------------------------------------------------------- raw Recast

// The plain single-threaded tile loop of the Recast samples, same settings.
dtNavMesh* RawBuild(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    Vector3 mn = g.boundsMin(), mx = g.boundsMax();
    const float tileWorld = s.tileSize * s.cellSize;
    // Rounding up keeps the last partial tile. A 300 m extent over 19.2 m is 15.6, so 16 tiles per
    // axis.
    const int tw = int(std::ceil((mx.x - mn.x) / tileWorld)), th = int(std::ceil((mx.z - mn.z) / tileWorld));
    // Finds the smallest power of two that holds the tile count: 16 x 16 = 256 tiles need 8 bits.
    int tileBits = 0;
    while ((1 << tileBits) < tw * th) ++tileBits;
    dtNavMeshParams np{};
    np.orig[0] = mn.x;
    np.orig[1] = mn.y;
    np.orig[2] = mn.z;
    np.tileWidth = np.tileHeight = tileWorld;
    np.maxTiles = 1 << tileBits;
    // Tile and polygon indices share 22 bits of a 32-bit Detour reference, which leaves 10 for the
    // salt. With 8 tile bits, 14 remain, or 16384 polygons per tile.
    np.maxPolys = 1 << (22 - tileBits);
    dtNavMesh* mesh = dtAllocNavMesh();
    mesh->init(&np);
    rcContext ctx(false);
    const float* verts = g.vertices().data();
    const int nv = g.vertexCount();
    const int nt = g.triangleCount();
    const int* tris = g.triangles().data();
    // Sized for the whole mesh once, so the tile loop can reuse it without allocating; a tile
    // never has more triangles than that.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            rcConfig cfg{};
            cfg.cs = s.cellSize;
            cfg.ch = s.cellHeight;
            cfg.walkableSlopeAngle = s.agentSlope;
            // Recast takes these limits in whole cells. Height and radius round up and climb
            // rounds down, so rounding never lets the agent through where its real size would not
            // fit. A 0.5 m radius at 0.3 m cells becomes 2 cells.
            cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
            cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
            cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
            cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
            cfg.maxSimplificationError = s.edgeMaxError;
            // The settings give a side length in cells, while Recast wants an area, hence the
            // squares.
            cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
            cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
            cfg.maxVertsPerPoly = s.vertsPerPoly;
            cfg.tileSize = s.tileSize;
            // The tile is built with a margin of neighbouring ground, so erosion and region
            // building at its edge see what lies beyond. A radius of 2 cells gives a border of 5
            // and a grid of 64 + 10 = 74 cells a side.
            cfg.borderSize = cfg.walkableRadius + 3;
            cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
            cfg.detailSampleDist = cfg.cs * s.detailSampleDistance;
            cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
            // The bounds grow by the same border as the grid. If the two disagreed, the cells
            // would no longer line up with the tile.
            cfg.bmin[0] = mn.x + tx * tileWorld - cfg.borderSize * cfg.cs;
            cfg.bmin[1] = mn.y - 1;
            cfg.bmin[2] = mn.z + ty * tileWorld - cfg.borderSize * cfg.cs;
            cfg.bmax[0] = mn.x + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
            // Room for a standing agent above the highest vertex; the extra metre here and below
            // keeps geometry off the limits.
            cfg.bmax[1] = mx.y + s.agentHeight + 1;
            cfg.bmax[2] = mn.z + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;
            // Triangles of this tile, found the plain way: test every one.
            std::vector<int> tileTris;
            for (int i = 0; i < nt; ++i) {
                float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
                for (int k = 0; k < 3; ++k) {
                    const float* v = &verts[tris[i * 3 + k] * 3];
                    minX = std::min(minX, v[0]);
                    maxX = std::max(maxX, v[0]);
                    minZ = std::min(minZ, v[2]);
                    maxZ = std::max(maxZ, v[2]);
                }
                // Only x and z are tested, because each tile spans the full height. A triangle
                // that merely touches the padded bounds is kept.
                if (maxX < cfg.bmin[0] || minX > cfg.bmax[0] || maxZ < cfg.bmin[2] || minZ > cfg.bmax[2]) continue;
                tileTris.insert(tileTris.end(), {tris[i * 3], tris[i * 3 + 1], tris[i * 3 + 2]});
            }
            // Nothing is allocated yet at this point, so an empty tile can be skipped without
            // freeing anything.
            if (tileTris.empty()) continue;
            const int n = int(tileTris.size() / 3);
            rcHeightfield* hf = rcAllocHeightfield();
            rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
            // The marking call sets walkable triangles and leaves the others untouched, so marks
            // left by the previous tile must be cleared first.
            std::fill(areas.begin(), areas.begin() + n, 0);
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tileTris.data(), n, areas.data());
            rcRasterizeTriangles(&ctx, verts, nv, tileTris.data(), areas.data(), n, *hf, cfg.walkableClimb);
            // The three filters work on the solid spans and must run before the compact field is
            // made from them.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
            // The compact field has its own data, so the solid one can go now, before the later
            // stages allocate.
            rcFreeHeightField(hf);
            // Shrinks the walkable area by the agent radius, so that a path for the agent's centre
            // keeps its body clear of walls. It has to precede the regions, which are grown from
            // what is left.
            rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
            // The watershed regions below read this distance field and fail without it.
            rcBuildDistanceField(&ctx, *chf);
            rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            rcContourSet* cset = rcAllocContourSet();
            rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
            rcPolyMesh* pm = rcAllocPolyMesh();
            rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm);
            rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
            // Samples surface heights from the compact field, which is why that field is freed
            // only at the end of the tile.
            rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
            // The default Detour filter accepts a polygon only if it has some flag set, so
            // walkable polygons need a non-zero value or queries would pass over them.
            for (int i = 0; i < pm->npolys; ++i) pm->flags[i] = pm->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
            if (pm->npolys > 0) {
                dtNavMeshCreateParams p{};
                p.verts = pm->verts;
                p.vertCount = pm->nverts;
                p.polys = pm->polys;
                p.polyAreas = pm->areas;
                p.polyFlags = pm->flags;
                p.polyCount = pm->npolys;
                p.nvp = pm->nvp;
                p.detailMeshes = dm->meshes;
                p.detailVerts = dm->verts;
                p.detailVertsCount = dm->nverts;
                p.detailTris = dm->tris;
                p.detailTriCount = dm->ntris;
                // Detour wants the agent in metres here, unlike the cell counts in the Recast
                // config.
                p.walkableHeight = s.agentHeight;
                p.walkableRadius = s.agentRadius;
                p.walkableClimb = s.agentClimb;
                p.tileX = tx;
                p.tileY = ty;
                rcVcopy(p.bmin, pm->bmin);
                rcVcopy(p.bmax, pm->bmax);
                p.cs = cfg.cs;
                p.ch = cfg.ch;
                p.buildBvTree = true;
                unsigned char* data = nullptr;
                int size = 0;
                // The flag hands the data buffer to the mesh, which frees it together with the
                // tile.
                if (dtCreateNavMeshData(&p, &data, &size)) mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr);
            }
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pm);
            rcFreePolyMeshDetail(dm);
        }
    return mesh;
}

void Ours_BuildIsland(benchmark::State& state) {
    const int threads = int(state.range(0));
    // Outlives the loop so that the counters can show the result of the last build.
    NavMeshBuildReport report;
    for (auto _ : state) {
        // A fresh world for each iteration, so construction and teardown are part of the time
        // along with the build.
        NavigationWorld nav;
        nav.Build(Island(), IslandSettings(threads), &report);
        benchmark::DoNotOptimize(report.polygons);
    }
    state.counters["polys"] = report.polygons;
    state.counters["tiles"] = report.tilesX * report.tilesZ;
}
// Wall time is what counts: the CPU time of the calling thread would leave out work done on other
// build threads.
BENCHMARK(Ours_BuildIsland)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The island settings asset: 0.4 m cells, which halves the voxels.
void Ours_BuildIslandCoarse(benchmark::State& state) {
    NavMeshBuildSettings s = IslandSettings(int(state.range(0)));
    s.cellSize = 0.4f;
    // 48 cells of 0.4 m are again 19.2 m, so the tile grid matches the fine build and only the
    // cell size changes.
    s.tileSize = 48;
    NavMeshBuildReport report;
    for (auto _ : state) {
        NavigationWorld nav;
        nav.Build(Island(), s, &report);
        benchmark::DoNotOptimize(report.polygons);
    }
    state.counters["polys"] = report.polygons;
    state.counters["tiles"] = report.tilesX * report.tilesZ;
}
BENCHMARK(Ours_BuildIslandCoarse)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void Raw_BuildIsland(benchmark::State& state) {
    for (auto _ : state) {
        dtNavMesh* mesh = RawBuild(Island(), IslandSettings(1));
        benchmark::DoNotOptimize(mesh);
        // Freeing is timed as well, matching our side, where the world is destroyed inside the
        // loop.
        dtFreeNavMesh(mesh);
    }
}
BENCHMARK(Raw_BuildIsland)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- crowds

// Agents on a ring walking to the opposite side, repeatedly.
Vector3 RingPoint(int i, int n, float radius) {
    // Indices past n simply wrap round the circle, so callers can pass i + n / 2 for the far side.
    // With 25 agents that is 12 steps, about 173 degrees.
    float a = float(i) / float(n) * 6.2831853f;
    return {std::cos(a) * radius, 12.0f, std::sin(a) * radius};
}

void Ours_CrowdUpdate(benchmark::State& state) {
    const int n = int(state.range(0));
    // Built once and shared by the runs for all agent counts, so setup stays out of the timing and
    // later runs skip it.
    static NavigationWorld* nav = [] {
        auto* w = new NavigationWorld();
        w->Build(Island(), IslandSettings(0));
        return w;
    }();
    std::vector<NavAgentHandle> agents;
    for (int i = 0; i < n; ++i) {
        NavMeshHit hit;
        // The ring lies at a flat height of 12, while the dome at radius 40 is about 11.1, so both
        // ends are first snapped to the mesh.
        nav->SamplePosition(RingPoint(i, n, 40), 20, &hit);
        NavAgentHandle a = nav->AddAgent(hit.position, NavAgentParams{});
        NavMeshHit goal;
        nav->SamplePosition(RingPoint(i + n / 2, n, 40), 20, &goal);
        nav->SetDestination(a, goal.position);
        agents.push_back(a);
    }
    // Half a second of simulation before timing, so that the first path requests and the start
    // from rest are not measured.
    for (int i = 0; i < 30; ++i) nav->UpdateCrowd(1.0f / 60.0f);
    for (auto _ : state) nav->UpdateCrowd(1.0f / 60.0f);
    // The world is static, so agents left behind would add to the load of the next run.
    for (NavAgentHandle a : agents) nav->RemoveAgent(a);
}
BENCHMARK(Ours_CrowdUpdate)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void Raw_CrowdUpdate(benchmark::State& state) {
    const int n = int(state.range(0));
    // The mesh stays for later runs; the query and the crowd belong to this run and are freed at
    // its end.
    static dtNavMesh* mesh = RawBuild(Island(), IslandSettings(1));
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 4096);
    dtCrowd* crowd = dtAllocCrowd();
    // Room for 128 agents, above the largest count of 100 registered below.
    crowd->init(128, 2.0f, mesh);
    // Changes a copy of preset 0 and stores it back. The zeroed agent parameters below select that
    // preset.
    dtObstacleAvoidanceParams op = *crowd->getObstacleAvoidanceParams(0);
    op.velBias = 0.5f;
    op.adaptiveDivs = 5;
    op.adaptiveRings = 2;
    op.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &op);
    dtQueryFilter filter;
    // Half extents of the search box, so a point can snap to a polygon up to 20 m away on each
    // axis.
    const float ext[3] = {20, 20, 20};
    for (int i = 0; i < n; ++i) {
        Vector3 s = RingPoint(i, n, 40), e = RingPoint(i + n / 2, n, 40);
        float sp[3] = {s.x, s.y, s.z}, ep[3] = {e.x, e.y, e.z}, ns[3], ne[3];
        dtPolyRef sr, er;
        query->findNearestPoly(sp, ext, &filter, &sr, ns);
        query->findNearestPoly(ep, ext, &filter, &er, ne);
        dtCrowdAgentParams p{};
        p.radius = 0.5f;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = 6.0f;
        p.pathOptimizationRange = 15.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.separationWeight = 2.0f;
        int idx = crowd->addAgent(ns, &p);
        // The crowd needs the target polygon together with the point on it, which is why the goal
        // was looked up with the query first.
        crowd->requestMoveTarget(idx, er, ne);
    }
    for (int i = 0; i < 30; ++i) crowd->update(1.0f / 60.0f, nullptr);
    for (auto _ : state) crowd->update(1.0f / 60.0f, nullptr);
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(Raw_CrowdUpdate)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void Ours_FindPath(benchmark::State& state) {
    static NavigationWorld* nav = [] {
        auto* w = new NavigationWorld();
        w->Build(Island(), IslandSettings(0));
        return w;
    }();
    // Reused across iterations, so its storage need not start from nothing for each path.
    NavMeshPath path;
    int i = 0;
    for (auto _ : state) {
        ++i;
        // Walks round 37 points at radius 100. 18 steps on is about 175 degrees, so the straight
        // line passes some 4 m from the centre and the paths cross most of the island, with a new
        // pair each time until the ring repeats.
        nav->CalculatePath(RingPoint(i, 37, 100), RingPoint(i + 18, 37, 100), &path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(Ours_FindPath)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine::bench
