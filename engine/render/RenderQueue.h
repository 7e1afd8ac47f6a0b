#pragma once
// What renderers hand to the scene renderer for one camera: a list of draw items
// (mesh, look, world matrix), sorted and batched into instanced draws.
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Projection.h"

#include <array>
#include <vector>

namespace engine {

class Camera;

struct RenderView {
    const Camera* camera = nullptr;
    Vector3 position{0, 0, 0};
    Vector3 forward{0, 0, 1};
    Vector3 up{0, 1, 0};
    Vector3 right{1, 0, 0};
    Matrix4x4 view{1.0f}, projection{1.0f};
    std::array<Vector4, 6> frustum{};
    int cullingMask = -1;
    std::array<float, 32> layerCullDistances{};
    bool layerCullSpherical = false;
    float farClip = 1000.0f;
    /// Screen pixels one world unit covers at distance 1 (perspective) or anywhere (orthographic);
    /// 0 turns the smallness test off.
    float pixelsPerUnit = 0;
    bool orthographic = false;
    /// Objects whose bounding sphere would cover less than this radius on screen are not drawn.
    static constexpr float kMinimumPixelRadius = 0.5f;

    /// Layer mask, per-layer distance, smallness and frustum test of a world bounding sphere.
    bool Sees(int layer, const Vector3& center, float radius) const;
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    ShadingModel shading = ShadingModel::Lit;
    bool doubleSided = false;
    int sortingOrder = 0;
    Matrix4x4 model{1.0f};
    Color color{1, 1, 1, 1};
    float distance = 0;  // from the camera, for transparent ordering
    float nearDistance = 0;  // from the camera to the near side of the bounds, for opaque ordering
};

class RenderQueue {
public:
    DrawItem& Add(const DrawItem& item) { return m_items.emplace_back(item); }
    /// Sets the near distance of the items added since `firstItem` (a renderer's bounds).
    void SetNearDistance(size_t firstItem, float distance) {
        for (size_t i = firstItem; i < m_items.size(); ++i) m_items[i].nearDistance = distance;
    }
    void Clear() { m_items.clear(); }
    size_t size() const { return m_items.size(); }
    const std::vector<DrawItem>& items() const { return m_items; }
    /// Opaque first grouped by look and mesh, the groups nearest first (so the depth test
    /// spares shading what they hide), then transparent back to front; consecutive items
    /// of the same look and mesh become one instanced draw.
    void Submit(GraphicsDevice& device);

private:
    struct SortKey {
        bool transparent;
        bool doubleSided;
        int shading;
        int sortingOrder;
        float distance;
        const Texture* texture;
        const Mesh* mesh;
        uint32_t index;
    };
    std::vector<DrawItem> m_items;
    std::vector<SortKey> m_keys;
    std::vector<DrawInstance> m_instances;
    struct Run {
        size_t begin, end;
        int sortingOrder;
        float nearest;
    };
    std::vector<Run> m_runs;
    std::vector<uint32_t> m_order;
};

}  // namespace engine
