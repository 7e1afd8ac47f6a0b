#pragma once
// Triangle mesh in CPU memory. Front faces wind clockwise seen from outside, as
// in the left-handed world (Y up, +Z forward). The device uploads a copy and
// refreshes it whenever `version()` changes.
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::string assetPath;  // set when loaded through the asset database
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;         // optional; white when empty
    std::vector<uint32_t> triangles;   // three indices per triangle, clockwise front faces

    const Bounds& bounds() const { return m_bounds; }
    void RecalculateBounds();
    /// Face normals averaged per vertex (shared vertices get smooth normals).
    void RecalculateNormals();
    /// Call after editing the arrays so bounds and the GPU copy follow.
    void MarkChanged();
    void Clear();

    size_t vertexCount() const { return vertices.size(); }
    size_t triangleCount() const { return triangles.size() / 3; }
    /// Empty string when the arrays agree (indices in range, optional arrays sized right).
    std::string Validate() const;

    /// Appends another mesh transformed by `m` (normals by its rotation part).
    void Append(const Mesh& other, const Matrix4x4& m, const Color* tint = nullptr);

    /// Grows whenever the bounds of a mesh some culling group relies on change (WatchBounds): groups then
    /// take their parts' sizes again.
    static uint64_t watchedBoundsEdits() { return s_watchedBoundsEdits; }
    void WatchBounds() const { m_boundsWatched = true; }

    uint64_t meshId() const { return m_id; }
    uint64_t version() const { return m_version; }

private:
    uint64_t m_id;
    uint64_t m_version = 1;
    Bounds m_bounds;
    mutable bool m_boundsWatched = false;
    static inline uint64_t s_watchedBoundsEdits = 0;
    void BoundsSet(const Bounds& before) {
        if (m_boundsWatched && (before.center != m_bounds.center || before.extents != m_bounds.extents))
            ++s_watchedBoundsEdits;
    }
};

}  // namespace engine
