#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/StaticBatchingUtility.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = m_filter.get();
    if (!f || f->IsDestroyRequested()) {
        f = GetComponent<MeshFilter>();
        m_filter = f;
    }
    return f;
}

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = filter();
    auto mesh = f ? f->sharedMesh() : nullptr;
    if (!mesh) return Bounds(transform()->position(), Vector3(0));
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

bool MeshRenderer::drawnElsewhere() const { return m_batch && m_batch->intact(); }

void MeshRenderer::CollectDraws(const RenderView& view, RenderQueue& queue) {
    MeshFilter* f = filter();
    auto mesh = f ? f->sharedMesh() : nullptr;
    if (!mesh || mesh->triangles.empty()) return;
    DrawItem item;
    item.mesh = mesh.get();
    ResolveLook(item.color, item.texture, item.shading);
    item.model = transform()->localToWorldMatrix();
    item.sortingOrder = sortingOrder;
    item.distance = glm::distance(view.position, Vector3(item.model[3]));
    queue.Add(item);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.Inherit<Renderer>(); }

}  // namespace engine
