/*
 * Static shortcuts that forward each query to the world owned by the NavigationSystem singleton.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavigationSystem.h"

namespace engine {

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int) {
    return NavigationSystem::Instance().world().SamplePosition(source, maxDistance, &hit);
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int, NavMeshPath& path) {
    // Any status other than PathInvalid counts as success, so true alone does not tell which
    // status it was.
    return NavigationSystem::Instance().world().CalculatePath(source, target, &path) != NavMeshPathStatus::PathInvalid;
}

bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int) {
    return NavigationSystem::Instance().world().Raycast(source, target, &hit);
}

}  // namespace engine
