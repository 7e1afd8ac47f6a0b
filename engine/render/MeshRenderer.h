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
    bool drawnElsewhere() const override;

    static void Reflect(TypeBuilder<MeshRenderer>& t);

    // Static batching (StaticBatchingUtility).
    void SetStaticBatch(std::shared_ptr<StaticBatch> batch) { m_batch = std::move(batch); }
    const std::shared_ptr<StaticBatch>& staticBatch() const { return m_batch; }

private:
    /// The MeshFilter beside it, looked up once (and again after it went).
    MeshFilter* filter() const;

    std::shared_ptr<StaticBatch> m_batch;
    mutable Ref<MeshFilter> m_filter;
};

}  // namespace engine
