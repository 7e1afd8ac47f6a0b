#pragma once
// Private to engine/navigation: the Recast/Detour side of NavigationWorld.
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshTypes.h"
#include "engine/core/WarningLimit.h"
#include "engine/navigation/NavMeshBake.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <vector>

namespace engine::detail {

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

struct AgentSlot {
    uint32_t generation = 1;
    bool alive = false;
    int crowdIndex = -1;   // -1 while it could not be placed on the mesh
    NavAgentParams params;
    NavAgentState state;
    bool hasTarget = false;
    Vector3 target{0, 0, 0};      // where the agent is steered: the reachable end, less the stopping distance
    float stopOffset = 0.0f;      // path length between the steering target and the end
    Vector3 requested{0, 0, 0};   // what was asked for
    bool arrived = false;
    Vector3 manualVelocity{0, 0, 0};
    bool useManualVelocity = false;
};

/// One tile's worth of Detour data, built off the main thread.
struct TileData {
    int x = 0, z = 0;
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

struct DetourWorld {
    DetourWorld();
    ~DetourWorld();

    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;
    float origin[3] = {0, 0, 0};
    float tileWorldSize = 0;
    int tilesX = 0, tilesZ = 0;
    float boundsMinY = 0, boundsMaxY = 0;
    uint64_t gridKey = 0;                 // settings and grid of the current mesh
    std::vector<uint64_t> fingerprints;   // per tile (z * tilesX + x): its input triangles
    const NavMeshBake* reuse = nullptr;   // during a build: tiles to take instead of building
    int reused = 0;

    int crowdCapacity = 128;
    float crowdMaxRadius = 2.0f;
    std::vector<AgentSlot> agents;  // slot 0 unused
    std::vector<uint32_t> freeAgents;
    int liveAgents = 0;
    WarningLimit agentWarnings;  // per world: a new world warns afresh

    bool BuildTiles(const NavMeshGeometry& g, const std::vector<std::pair<int, int>>& tiles, int& polygons, int& built);
    TileData BuildTile(const NavMeshGeometry& g, const std::vector<int>& triangles, int tx, int tz) const;
    void ResetCrowd();
    void PlaceAgent(AgentSlot& a, const Vector3& position);
    dtCrowdAgentParams CrowdParams(const NavAgentParams& p) const;
    void RefreshState(AgentSlot& a);
    AgentSlot* Agent(NavAgentHandle h);
    const AgentSlot* Agent(NavAgentHandle h) const;
    dtPolyRef Nearest(const Vector3& p, const float* halfExtents, float* nearest) const;
    float halfExtents[3] = {2.0f, 4.0f, 2.0f};
};

}  // namespace engine::detail
