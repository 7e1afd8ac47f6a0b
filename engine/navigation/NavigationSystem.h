#pragma once
// The process-wide navigation world behind NavMesh, NavMeshAgent and the
// builders: it steps the crowd once per frame (after the Update stage) and moves
// the agents' transforms.
#include "engine/navigation/NavigationWorld.h"

#include <vector>

namespace engine {

class NavMeshAgent;

class NavigationSystem {
public:
    static NavigationSystem& Instance();
    NavigationWorld& world() { return m_world; }

    void Update(float dt);
    /// After a (re)build: agents that were off the mesh try again where they stand.
    void OnMeshRebuilt();
    int meshVersion() const { return m_meshVersion; }

    /// Debug draw of the mesh and the agents' paths (the windowed build draws
    /// these lines when the toggle is on).
    bool debugDraw = false;
    /// Pairs of points: navmesh polygon edges, then agent path segments.
    void CollectDebugLines(std::vector<Vector3>& meshLines, std::vector<Vector3>& pathLines) const;

    // --- for the fronts ---
    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);

private:
    NavigationSystem();
    void SyncIn(NavMeshAgent& a);
    void WriteBack(NavMeshAgent& a, float dt);
    NavigationWorld m_world;
    std::vector<NavMeshAgent*> m_agents;
    int m_meshVersion = 0;
};

}  // namespace engine
