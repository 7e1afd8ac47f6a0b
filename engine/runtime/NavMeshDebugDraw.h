#pragma once
// Shows the navigation mesh and the agents' paths in windowed builds: flat ribbons
// laid over the mesh edges (blue) and the paths (yellow). F3 or the navigation
// system's debugDraw flag switches it on and off.
namespace engine {

class NavMeshDebugDraw {
public:
    static void Install();
};

}  // namespace engine
