#pragma once
// Builds the navmesh from the static colliders of the loaded scenes: colliders
// without a rigid body, not triggers, on the chosen layers, and (when asked)
// only under objects marked with NavMeshSourceTag.
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshTypes.h"

#include <string>

namespace engine {

class NavigationSystem;

struct NavMeshSourceFilter {
    int layerMask = ~0;
    bool onlyMarked = false;
};

class NavMeshBuilder {
public:
    /// The static geometry of every loaded scene.
    static void CollectSources(const NavMeshSourceFilter& filter, NavMeshGeometry& out);
    static bool BuildNavMesh(const NavMeshBuildSettings& settings, const NavMeshSourceFilter& filter,
                             NavMeshBuildReport* report = nullptr, const std::string& bakedFile = "");
    /// Writes the current navmesh as a baked file (see NavMeshBake).
    static bool SaveBake(const std::string& path);
    /// Rebuilds the tiles inside the box from the scene as it is now (after a
    /// mission's objects were loaded or removed). Returns the tiles rebuilt.
    static int UpdateNavMesh(const Vector3& boundsMin, const Vector3& boundsMax);

private:
    static bool Finish(NavigationSystem& nav, const NavMeshSourceFilter& filter, bool ok);
};

}  // namespace engine
