/*
 * Binds a mesh to an object, either shared with other holders or as a private copy made on the
 * first request to edit. Both paths raise the binding counter and touch the transform hierarchy.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Transform.h"
#include "engine/render/AssetCodecs.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    m_ownsMesh = false;
    ++s_bindings;
    MeshBound();
}

void MeshFilter::MeshBound() {
    // Another mesh may be larger than the sphere its culling group keeps.
    if (Transform* t = transform()) t->TouchHierarchy();
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // Copying once keeps edits away from other holders; a filter without a mesh gets an empty one.
    if (!m_ownsMesh) {
        m_mesh = m_mesh ? std::make_shared<Mesh>(*m_mesh) : std::make_shared<Mesh>();
        m_ownsMesh = true;
        ++s_bindings;
        MeshBound();
    }
    return m_mesh;
}

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    // The getter reads the field directly, because mesh() would make a copy.
    t.Property<std::shared_ptr<Mesh>>(
        "mesh", [](const MeshFilter& f) { return f.m_mesh; },
        [](MeshFilter& f, const std::shared_ptr<Mesh>& m) { f.SetSharedMesh(m); });
}

}  // namespace engine
