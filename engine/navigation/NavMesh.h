#pragma once
// Queries on the loaded navmesh, in game terms.
#include "engine/navigation/NavMeshTypes.h"

namespace engine {

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    /// Nearest point on the mesh within maxDistance.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    /// A path between two points; true unless it is invalid.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
    /// Walks the surface from source to target; true when an edge stops it.
    static bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask = AllAreas);
};

}  // namespace engine
