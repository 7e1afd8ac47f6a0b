#pragma once
// Base of everything drawn in the world. Holds the shared material (which many
// renderers may use), an optional own copy made by `material()`, and a property
// block whose values override the material for this renderer only.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderQueue.h"

#include <memory>
#include <string>

namespace engine {

template <typename T> class TypeBuilder;
class LODGroup;
struct CullingGroup;

class Renderer : public Component {
public:
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const { return m_shared ? m_shared : Material::Default(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own material: a copy of the shared one made on first use,
    /// so changing it leaves other renderers alone.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    /// False while the renderer uses the default material (none was given).
    bool hasSharedMaterial() const { return m_shared != nullptr; }

    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_block; }
    bool HasPropertyBlock() const { return !m_block.isEmpty(); }

    /// World-space box around what is drawn.
    virtual Bounds bounds() const = 0;
    /// bounds() shared by every camera of a rendered frame (nothing moves between the cameras of one
    /// frame), and kept across frames while BoundsUpToDate() says nothing they depend on changed.
    const Bounds& renderBounds() const {
        if (m_boundsFrame != s_renderedFrames) {
            if (!BoundsUpToDate()) m_renderBounds = bounds();
            m_boundsFrame = s_renderedFrames;
        }
        return m_renderBounds;
    }
    /// Its object's layer, kept until some object's layer is set again.
    int layer() const {
        if (m_layerSeen != GameObject::layerChanges() || m_layer < 0) {
            m_layer = gameObject()->layer();
            m_layerSeen = GameObject::layerChanges();
        }
        return m_layer;
    }
    /// Drawn by some camera in the last rendered frame.
    bool isVisible() const { return m_visibleFrame >= 0 && m_visibleFrame == s_renderedFrames; }

    /// Adds this renderer's draws for one view (after culling by the caller).
    virtual void CollectDraws(const RenderView& view, RenderQueue& queue) = 0;
    /// The level of detail this renderer is drawn at (LODGroup::AddRenderers sets it; level -1: none).
    void SetLOD(LODGroup* group, int level);
    LODGroup* lodGroup() const;
    int lodLevel() const { return m_lodLevel; }

    /// How a renderer draws: the same single item for every view, made once per rendered frame by
    /// FrameDraw (the scene renderer then culls and queues it per camera without asking again), or
    /// CollectDraws per view.
    enum class FrameDrawKind { PerView, Item, Nothing };
    virtual FrameDrawKind FrameDraw(DrawItem& /*item*/) { return FrameDrawKind::PerView; }
    /// Skipped by the scene renderer (drawn by a static batch instead).
    virtual bool drawnElsewhere() const { return false; }

    /// True when its world bounds are nothing but a box in its transform's own space (localCullingBox)
    /// carried by the transform: it is then culled with its culling group first (CullingGroup).
    virtual bool cullsWithHierarchy() const { return false; }
    /// For a renderer culled with its group: that box (of no size at the origin when there is none).
    virtual Bounds localCullingBox() const { return Bounds(); }

    ~Renderer() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Renderer>& t);

    // Scene renderer bookkeeping.
    void MarkVisible() { m_visibleFrame = s_renderedFrames; }
    static void CountRenderedFrame() { ++s_renderedFrames; }

    // Render registry bookkeeping: its places in the registry's lists (-1: not listed) and its group.
    int m_registrySlot = -1;
    int m_groupSlot = -1;
    CullingGroup* m_cullingGroup = nullptr;

protected:
    /// True when the bounds kept from an earlier frame are still right; a renderer that can tell
    /// remembers here what they depend on. By default they are computed anew every rendered frame.
    virtual bool BoundsUpToDate() const { return false; }
    /// Colour and texture after the property block: "_Color" and "_MainTex".
    void ResolveLook(Color& color, const Texture*& texture, ShadingModel& shading) const;

private:
    std::shared_ptr<Material> m_shared;
    bool m_ownsMaterial = false;
    MaterialPropertyBlock m_block;
    int m_visibleFrame = -1;
    Ref<LODGroup> m_lodGroup;
    int m_lodLevel = -1;
    mutable int m_boundsFrame = -1;
    mutable int m_layer = -1;
    mutable uint32_t m_layerSeen = 0;
    mutable Bounds m_renderBounds;
    static inline int s_renderedFrames = 0;
};

}  // namespace engine
