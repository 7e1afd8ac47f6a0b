#pragma once
// Which mesh an object shows. In scene files "mesh" is a primitive name ("Cube",
// "Sphere", ...) or a mesh asset path ("Meshes/Barrel.mesh.json").
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

template <typename T> class TypeBuilder;

class MeshFilter : public Component {
public:
    MeshFilter() { ++s_bindings; }
    ~MeshFilter() override { ++s_bindings; }
    /// Grows whenever any filter is made, destroyed or given another mesh: a renderer that keeps the
    /// mesh it found knows when to look again.
    static uint64_t bindings() { return s_bindings; }

    const std::shared_ptr<Mesh>& sharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// This filter's own copy of the mesh (made on first use) for editing.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

    static void Reflect(TypeBuilder<MeshFilter>& t);

private:
    void MeshBound();
    std::shared_ptr<Mesh> m_mesh;
    bool m_ownsMesh = false;
    static inline uint64_t s_bindings = 0;
};

}  // namespace engine
