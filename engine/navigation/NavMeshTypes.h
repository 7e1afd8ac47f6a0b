#pragma once
// Plain navigation types shared by the navigation world and its component fronts.
// Nothing here names a Recast or Detour type.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

/// How far a path gets: all the way, as near as the mesh allows, or nowhere.
enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

/// The agent and voxel settings a navmesh is built for (a settings asset).
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;     // highest ledge an agent steps up
    float agentSlope = 45.0f;    // steepest walkable slope, degrees
    float cellSize = 0.3f;       // voxel width
    float cellHeight = 0.2f;     // voxel height
    int tileSize = 64;           // voxels per tile side; 0 = one tile for the whole world
    float regionMinSize = 8.0f;  // smallest island kept, in cells (side length)
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;   // in cells
    float detailSampleMaxError = 1.0f;   // in cell heights
    int buildThreads = 0;                // 0 = as many as the machine has (at most 8)

    /// Empty when usable, else why not.
    const char* Problem() const;
};

struct NavMeshBuildReport {
    bool ok = false;
    int tilesX = 0, tilesZ = 0;
    int tilesBuilt = 0;    // tiles that got polygons
    int polygons = 0;
    int tilesReused = 0;   // taken from a baked navmesh
    int tilesRebuilt = 0;  // built now (all of them without a usable bake)
    bool bakeFitsGrid = false;  // a bake was given and is for this build's settings and tile grid
    double milliseconds = 0;
    const char* reason = "";
};

/// Where a sample or a path end landed on the mesh.
struct NavMeshHit {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0.0f;
    int mask = 0;
    bool hit = false;
};

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;
    void Clear() {
        status = NavMeshPathStatus::PathInvalid;
        corners.clear();
    }
};

struct NavAgentHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    explicit operator bool() const { return valid(); }
    bool operator==(const NavAgentHandle&) const = default;
};

/// Steering settings of a crowd agent.
struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool avoidance = true;
    int avoidancePriority = 50;
};

/// What a crowd agent is doing, read after an update.
struct NavAgentState {
    Vector3 position{0, 0, 0};       // the simulated position on the mesh
    Vector3 velocity{0, 0, 0};
    Vector3 desiredVelocity{0, 0, 0};
    Vector3 destination{0, 0, 0};
    Vector3 steeringTarget{0, 0, 0};
    NavMeshPathStatus pathStatus = NavMeshPathStatus::PathInvalid;
    bool onNavMesh = false;
    bool hasPath = false;
    bool pathPending = false;
    bool isStopped = false;
    float remainingDistance = 0.0f;
};

}  // namespace engine
