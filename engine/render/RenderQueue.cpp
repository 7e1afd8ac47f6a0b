#include "engine/render/RenderQueue.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
    // Sorted on a compact copy of the keys (the items are large), with the index as the last key so equal
    // items keep the order they came in without a stable sort's scratch buffer.
    m_keys.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const DrawItem& it = m_items[i];
        SortKey& k = m_keys[i];
        k.transparent = IsTransparent(it.shading);
        k.shading = int(it.shading);
        k.sortingOrder = it.sortingOrder;
        k.distance = std::isnan(it.distance) ? 0.0f : it.distance;  // NaN would break the ordering
        k.texture = it.texture;
        k.mesh = it.mesh;
        k.doubleSided = it.doubleSided;
        k.index = uint32_t(i);
    }
    std::sort(m_keys.begin(), m_keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        // Opaque ones are ordered too: a large surface given a later order (the sea) is drawn
        // after what stands on it, so the depth test spares shading what is hidden.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.transparent) {
            if (a.distance != b.distance) return a.distance > b.distance;  // far first
        } else {
            if (a.shading != b.shading) return a.shading < b.shading;
            if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
            if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
            if (a.doubleSided != b.doubleSided) return a.doubleSided < b.doubleSided;
        }
        return a.index < b.index;
    });
    m_order.resize(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i) m_order[i] = m_keys[i].index;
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
    // Run starts are distinct, so ordering ties by them keeps the sort stable without a scratch buffer.
    std::sort(m_runs.begin(), firstTransparent, [](const Run& a, const Run& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        const float na = std::isnan(a.nearest) ? 0.0f : a.nearest, nb = std::isnan(b.nearest) ? 0.0f : b.nearest;
        if (na != nb) return na < nb;
        return a.begin < b.begin;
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
