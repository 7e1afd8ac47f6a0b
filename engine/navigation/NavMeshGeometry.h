#pragma once
// Triangle soup a navmesh is built from, in world space. Builders add the static
// geometry of a scene (terrain, rocks, buildings) here.
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshTypes.h"

#include <vector>

namespace engine {

struct HeightfieldData;

class NavMeshGeometry {
public:
    void Clear();
    /// Adds triangles given in local space, placed by `toWorld`.
    void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                      const Matrix4x4& toWorld = Matrix4x4(1.0f));
    void AddBox(const Vector3& center, const Vector3& size, const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    /// A height grid whose first sample sits at `origin` (see HeightfieldData).
    void AddHeightfield(const HeightfieldData& field, const Matrix4x4& toWorld);

    const std::vector<float>& vertices() const { return m_vertices; }  // x, y, z per vertex
    const std::vector<int>& triangles() const { return m_triangles; }  // three per triangle
    int vertexCount() const { return int(m_vertices.size() / 3); }
    int triangleCount() const { return int(m_triangles.size() / 3); }
    bool empty() const { return m_triangles.empty(); }
    Vector3 boundsMin() const { return m_min; }
    Vector3 boundsMax() const { return m_max; }

private:
    int AddVertex(const Vector3& v);
    std::vector<float> m_vertices;
    std::vector<int> m_triangles;
    Vector3 m_min{0, 0, 0}, m_max{0, 0, 0};
};

}  // namespace engine
