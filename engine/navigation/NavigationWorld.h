#pragma once
// The navigation "server": a tiled Recast navmesh, Detour path queries and a
// DetourCrowd of agents. NavMeshAgent and NavMesh are fronts over one of these.
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshTypes.h"

#include <memory>
#include <vector>

namespace engine {

namespace detail { struct DetourWorld; }

class NavigationWorld {
public:
    NavigationWorld();
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // --- building ---
    /// Builds the whole mesh. With no geometry or bad settings it warns, leaves
    /// an empty mesh (every query then fails cleanly) and returns false.
    /// With `baked`, every tile whose input triangles match the bake is taken from
    /// it instead of built (the report counts tiles reused and rebuilt).
    bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings, NavMeshBuildReport* report = nullptr,
               const NavMeshBake* baked = nullptr);
    /// The current mesh's tiles with their fingerprints, for saving.
    NavMeshBake Bake() const;
    /// Rebuilds only the tiles that touch the box, from (changed) geometry.
    /// Returns the number of tiles rebuilt.
    int RebuildTiles(const NavMeshGeometry& geometry, const Vector3& boundsMin, const Vector3& boundsMax);
    void Clear();
    bool hasMesh() const;
    int polygonCount() const;
    const NavMeshBuildSettings& settings() const;

    // --- queries ---
    /// Nearest point on the mesh within maxDistance of `position`.
    bool SamplePosition(const Vector3& position, float maxDistance, NavMeshHit* hit) const;
    /// Path from start to end; partial when the end cannot be reached, invalid when
    /// either end is off the mesh.
    NavMeshPathStatus CalculatePath(const Vector3& start, const Vector3& end, NavMeshPath* path) const;
    /// Walks along the mesh surface from start toward end; true when blocked (hit
    /// holds the blocking edge point).
    bool Raycast(const Vector3& start, const Vector3& end, NavMeshHit* hit) const;
    /// Outline of every polygon (pairs of points), for the debug draw.
    void CollectEdges(std::vector<Vector3>& lines) const;

    // --- crowd ---
    /// Agent capacity of the crowd (agents beyond it are refused with a warning).
    void SetCrowdCapacity(int maxAgents, float maxAgentRadius);
    NavAgentHandle AddAgent(const Vector3& position, const NavAgentParams& params);
    void RemoveAgent(NavAgentHandle agent);
    bool IsValid(NavAgentHandle agent) const;
    void SetAgentParams(NavAgentHandle agent, const NavAgentParams& params);
    NavAgentParams GetAgentParams(NavAgentHandle agent) const;
    /// Plans at once and steers the agent there; returns the plan's status.
    NavMeshPathStatus SetDestination(NavAgentHandle agent, const Vector3& target);
    void ResetPath(NavAgentHandle agent);
    void SetStopped(NavAgentHandle agent, bool stopped);
    /// Moves the agent to a new place on the mesh, dropping its path.
    bool Warp(NavAgentHandle agent, const Vector3& position);
    /// Tells the agent where its body really is (when something else moves it);
    /// the path is kept.
    void SetAgentPosition(NavAgentHandle agent, const Vector3& position);
    /// Replaces the agent's velocity for the next update (manual steering).
    void SetAgentVelocity(NavAgentHandle agent, const Vector3& velocity);
    /// Advances every agent by dt seconds.
    void UpdateCrowd(float dt);
    const NavAgentState& GetAgentState(NavAgentHandle agent) const;
    /// Corners of the agent's current straight path (from its position).
    void GetAgentCorners(NavAgentHandle agent, std::vector<Vector3>& corners) const;
    int agentCount() const;

private:
    std::unique_ptr<detail::DetourWorld> m_impl;
};

}  // namespace engine
