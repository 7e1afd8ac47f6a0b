#pragma once
// Merges the static meshes under an object into a few big meshes, one per
// material and layer, so they cost one draw each. The renderers stay: each can
// still be disabled or destroyed, which makes its batch fall back to drawing its
// members one by one. Renderers with property blocks or transparent materials
// are left as they are.
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class MeshRenderer;
class LODGroup;

class StaticBatch {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    int layer = 0;
    std::vector<Ref<MeshRenderer>> members;
    Ref<LODGroup> lodGroup;  // the members' level of detail (level -1: none)
    int lodLevel = -1;

    /// Every member alive and enabled in an active object (checked once per frame).
    bool intact() const;
    Bounds bounds() const { return mesh ? mesh->bounds() : Bounds(); }

    static void NextFrame() { ++s_frame; }

private:
    mutable int m_checkedFrame = -1;
    mutable bool m_intact = false;
    static inline int s_frame = 0;
};

class StaticBatchingUtility {
public:
    /// Combines the meshes of `root` and its active children; returns the number of batches made.
    /// With a `cellSize`, renderers are grouped by the square (on X and Z) their bounds' centre
    /// falls in as well, so each batch stays small enough to be culled by distance and view.
    static int Combine(GameObject* root, float cellSize = 0);
    /// Batches alive now (the scene renderer draws them).
    static const std::vector<std::shared_ptr<StaticBatch>>& batches();
    /// Drops batches whose members are all gone.
    static void Prune();
};

}  // namespace engine
