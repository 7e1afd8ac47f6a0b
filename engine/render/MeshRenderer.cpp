/*
 * Turns the mesh of a neighbouring filter, the resolved look and the transform into one draw item.
 * The filter and its mesh pointer are both cached, the pointer being refreshed when the global
 * binding counter moves. Culling asks for boxes from the same filter, and an object without a mesh
 * gets a box of no size.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/StaticBatchingUtility.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = m_filter.get();
    // A filter already marked for destruction counts as gone, so a replacement on the object is
    // picked up.
    if (!f || f->IsDestroyRequested()) {
        f = GetComponent<MeshFilter>();
        m_filter = f;
    }
    return f;
}

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = filter();
    const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
    if (!mesh) return Bounds(transform()->position(), Vector3(0));
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

Bounds MeshRenderer::localCullingBox() const {
    MeshFilter* f = filter();
    const Mesh* mesh = f ? f->sharedMesh().get() : nullptr;
    if (!mesh) return Bounds();  // bounds of no size at the transform's origin
    mesh->WatchBounds();         // its group hears when they change
    return mesh->bounds();
}

const Mesh* MeshRenderer::boundMesh() const {
    // The counter covers every filter, so a change on another object also causes one harmless
    // lookup here.
    if (m_meshSeen != MeshFilter::bindings()) {
        MeshFilter* f = filter();
        m_mesh = f ? f->sharedMesh().get() : nullptr;
        m_meshSeen = MeshFilter::bindings();
    }
    return m_mesh;
}

bool MeshRenderer::BoundsUpToDate() const {
    const Mesh* mesh = boundMesh();
    const uint32_t transformVersion = transform()->worldVersion();
    const Bounds local = mesh ? mesh->bounds() : Bounds();
    // The box is compared by value because a mesh edited in place keeps its pointer. The presence
    // of a mesh is compared too, since a missing one stands in as a default box.
    if (m_boundsKept && transformVersion == m_boundsTransformVersion && (mesh != nullptr) == m_boundsHadMesh &&
        local.center == m_boundsLocal.center && local.extents == m_boundsLocal.extents)
        return true;
    // The new state is recorded before returning false, so the caller must recompute now: the next
    // call reports true if nothing moved.
    m_boundsKept = true;
    m_boundsTransformVersion = transformVersion;
    m_boundsHadMesh = mesh != nullptr;
    m_boundsLocal = local;
    return false;
}

// A batch that is no longer intact hands drawing back to this renderer.
bool MeshRenderer::drawnElsewhere() const { return m_batch && m_batch->intact(); }

const Mesh* MeshRenderer::drawnMesh() const {
    const Mesh* mesh = boundMesh();
    return mesh && !mesh->triangles.empty() ? mesh : nullptr;
}

Renderer::FrameDrawKind MeshRenderer::FrameDraw(DrawItem& item) {
    const Mesh* mesh = drawnMesh();
    if (!mesh) return FrameDrawKind::Nothing;
    item.mesh = mesh;
    ResolveLook(item.color, item.texture, item.shading);
    item.model = transform()->localToWorldMatrix();
    item.sortingOrder = sortingOrder;
    return FrameDrawKind::Item;
}

void MeshRenderer::CollectDraws(const RenderView& view, RenderQueue& queue) {
    DrawItem item;
    if (FrameDraw(item) != FrameDrawKind::Item) return;
    // Column 3 of the model matrix is the object's world position.
    item.distance = glm::distance(view.position, Vector3(item.model[3]));
    queue.Add(item);
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.Inherit<Renderer>(); }

}  // namespace engine
