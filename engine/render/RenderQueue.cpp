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
    return a.mesh == b.mesh && a.texture == b.texture && a.shading == b.shading && a.doubleSided == b.doubleSided;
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
    size_t i = 0;
    while (i < m_order.size()) {
        const DrawItem& first = m_items[m_order[i]];
        size_t j = i;
        m_instances.clear();
        while (j < m_order.size() && SameBatch(first, m_items[m_order[j]])) {
            const DrawItem& it = m_items[m_order[j]];
            m_instances.push_back({it.model, it.color});
            ++j;
        }
        DrawBatch b;
        b.mesh = first.mesh;
        b.texture = first.texture;
        b.shading = first.shading;
        b.doubleSided = first.doubleSided;
        b.instances = m_instances.data();
        b.count = m_instances.size();
        device.Draw(b);
        i = j;
    }
}

}  // namespace engine
