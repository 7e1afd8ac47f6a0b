#pragma once
// The renderers below one culling root (Transform::isCullingRoot) and a sphere around the root that holds
// all of them in any pose. The scene renderer tests the sphere against every camera first; when no camera
// can see it, the parts are not looked at: no bounds, no world matrices, no layer reads.
//
// The sphere is measured in the root's own space from each part's chain up to the root: the longest
// offset each transform on the chain ever had and its largest scale (Transform::reachLength/reachScale),
// so turning bones never invalidate it. It is measured again when the root's hierarchyVersion moves (a
// part went past its reach, a reparent, a new mesh), when members come or go, or when a mesh it relies
// on changes its bounds.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Renderer;
class Transform;

struct CullingGroup {
    Ref<Transform> root;
    const Transform* rootKey = nullptr;  // compared only: the root may be gone
    std::vector<Renderer*> members;
    uint32_t versionSeen = 0;
    uint64_t meshEditsSeen = 0;
    bool measureStale = true;
    /// Around the root's origin in the root's own space: all parts, and the largest single part.
    float localRadius = 0;
    float localPartRadius = 0;
    size_t slot = 0;  // in RenderRegistry::cullingGroups()
    /// The root and every transform between it and a member, parents before children (made when the
    /// sphere is measured, which any change of shape below the root brings about).
    std::vector<Transform*> order;

    /// Measures the sphere again from the members' chains.
    void Measure();
    /// The world sphere (centre at the root, radius, and the largest part's radius). False when the
    /// root is gone (the registry then hands the members to their new groups).
    bool WorldSphere(Vector3& center, float& radius, float& partRadius);
    /// Brings the world matrices of `order` up to date in one pass from the root down (after
    /// WorldSphere), so the members' bounds read matrices that are ready.
    void UpdateWorlds() const;
};

}  // namespace engine
