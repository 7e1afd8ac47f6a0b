#pragma once
// Draws the mesh of the MeshFilter on the same object with its material.
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;
class StaticBatch;

class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;
    void CollectDraws(const RenderView& view, RenderQueue& queue) override;
    FrameDrawKind FrameDraw(DrawItem& item) override;
    bool drawnElsewhere() const override;
    bool cullsWithHierarchy() const override { return true; }
    Bounds localCullingBox() const override;

    static void Reflect(TypeBuilder<MeshRenderer>& t);

    // Static batching (StaticBatchingUtility).
    void SetStaticBatch(std::shared_ptr<StaticBatch> batch) { m_batch = std::move(batch); }
    const std::shared_ptr<StaticBatch>& staticBatch() const { return m_batch; }

protected:
    /// The world box follows nothing but the transform and the mesh.
    bool BoundsUpToDate() const override;

private:
    /// The MeshFilter beside it, looked up once (and again after it went).
    MeshFilter* filter() const;
    /// The filter's mesh, kept until some filter's mesh changes (MeshFilter::bindings).
    const Mesh* boundMesh() const;
    /// The mesh to draw, or null when there is none or it has no triangles.
    const Mesh* drawnMesh() const;

    // What the kept bounds were computed from.
    mutable const Mesh* m_mesh = nullptr;
    mutable uint64_t m_meshSeen = 0;
    mutable bool m_boundsKept = false;
    mutable bool m_boundsHadMesh = false;
    mutable uint32_t m_boundsTransformVersion = 0;
    mutable Bounds m_boundsLocal;

    std::shared_ptr<StaticBatch> m_batch;
    mutable Ref<MeshFilter> m_filter;
};

}  // namespace engine
