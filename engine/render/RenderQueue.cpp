#include "engine/render/RenderQueue.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

bool RenderView::Sees(int layer, const Vector3& center, float radius) const {
    if (layer < 0 || layer >= 32 || (cullingMask & (1 << layer)) == 0) return false;
    if (!Projection::PassesLayerDistance(layerCullDistances, layerCullSpherical, layer, position, forward, center,
                                         farClip, radius))
        return false;
    if (pixelsPerUnit > 0 && radius > 0) {
        // Less than a pixel across: a whole character on the minimap, a crate far away. (Empty
        // bounds tell no size: such renderers are kept.)
        const float scale = orthographic ? pixelsPerUnit : pixelsPerUnit / std::max(glm::distance(center, position), 1e-3f);
        if (radius * scale < kMinimumPixelRadius) return false;
    }
    return Projection::SphereInFrustum(frustum, center, radius);
}

namespace {
bool IsTransparent(ShadingModel s) {
    return s == ShadingModel::Transparent || s == ShadingModel::UnlitTransparent || s == ShadingModel::Additive;
}
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.texture == b.texture && a.shading == b.shading && a.doubleSided == b.doubleSided &&
           a.sortingOrder == b.sortingOrder;
}
}  // namespace

void RenderQueue::Submit(GraphicsDevice& device) {
    m_order.resize(m_items.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::stable_sort(m_order.begin(), m_order.end(), [&](uint32_t ia, uint32_t ib) {
        const DrawItem& a = m_items[ia];
        const DrawItem& b = m_items[ib];
        bool ta = IsTransparent(a.shading), tb = IsTransparent(b.shading);
        if (ta != tb) return !ta;
        // Opaque ones are ordered too: a large surface given a later order (the sea) is drawn
        // after what stands on it, so the depth test spares shading what is hidden.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (ta) return a.distance > b.distance;  // far first
        if (a.shading != b.shading) return a.shading < b.shading;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.doubleSided < b.doubleSided;
    });
    // Runs of one look and mesh; the opaque ones drawn nearest first within their sorting order.
    m_runs.clear();
    for (size_t i = 0; i < m_order.size();) {
        const DrawItem& first = m_items[m_order[i]];
        Run run{i, i, first.sortingOrder, first.nearDistance};
        while (run.end < m_order.size() && SameBatch(first, m_items[m_order[run.end]])) {
            run.nearest = std::min(run.nearest, m_items[m_order[run.end]].nearDistance);
            ++run.end;
        }
        m_runs.push_back(run);
        i = run.end;
    }
    const auto firstTransparent = std::find_if(m_runs.begin(), m_runs.end(), [&](const Run& r) {
        return IsTransparent(m_items[m_order[r.begin]].shading);
    });
    std::stable_sort(m_runs.begin(), firstTransparent, [](const Run& a, const Run& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.nearest < b.nearest;
    });
    for (const Run& run : m_runs) {
        const DrawItem& first = m_items[m_order[run.begin]];
        m_instances.clear();
        for (size_t k = run.begin; k < run.end; ++k) {
            const DrawItem& it = m_items[m_order[k]];
            m_instances.push_back({it.model, it.color});
        }
        DrawBatch b;
        b.mesh = first.mesh;
        b.texture = first.texture;
        b.shading = first.shading;
        b.doubleSided = first.doubleSided;
        b.instances = m_instances.data();
        b.count = m_instances.size();
        device.Draw(b);
    }
}

}  // namespace engine
