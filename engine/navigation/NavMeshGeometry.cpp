/*
 * Collects boxes, height grids and indexed meshes as one list of world-space triangles, along with
 * their bounds. AddBox and AddHeightfield only produce local vertices and indices; both pass
 * through AddTriangles, which drops bad triangles, applies the transform and stores the rest
 * through AddVertex. Winding matters throughout, since it decides which faces count as facing up.
 */
#include "engine/navigation/NavMeshGeometry.h"

#include "engine/core/Debug.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

void NavMeshGeometry::Clear() {
    m_vertices.clear();
    m_triangles.clear();
    m_min = m_max = Vector3(0);
}

// The first vertex sets the bounds outright, so the zeros left by Clear never stretch them to the
// origin. The result is the new vertex's index: with 9 floats stored it is 9 / 3 - 1 = 2.
int NavMeshGeometry::AddVertex(const Vector3& v) {
    if (m_vertices.empty()) {
        m_min = m_max = v;
    } else {
        m_min = glm::min(m_min, v);
        m_max = glm::max(m_max, v);
    }
    m_vertices.push_back(v.x);
    m_vertices.push_back(v.y);
    m_vertices.push_back(v.z);
    return int(m_vertices.size() / 3 - 1);
}

void NavMeshGeometry::AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                   const Matrix4x4& toWorld) {
    const int n = int(vertices.size());
    // Maps each input vertex to its stored index, so shared vertices are stored once per call and
    // unused ones not at all. Here -1 means not placed yet and -2 means the transform gave a
    // number that is not finite.
    std::vector<int> remap(vertices.size(), -1);
    int skipped = 0;
    // One or two leftover indices at the end are ignored: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        int local[3] = {indices[t], indices[t + 1], indices[t + 2]};
        bool ok = true;
        // The range tests come first, so a bad index is never used to read vertices.
        for (int i : local) ok = ok && i >= 0 && i < n && Vec3::IsFinite(vertices[size_t(i)]);
        if (!ok) {
            ++skipped;
            continue;
        }
        for (int i : local) {
            if (remap[size_t(i)] < 0) {
                Vector3 w = Vector3(toWorld * Vector4(vertices[size_t(i)], 1.0f));
                remap[size_t(i)] = Vec3::IsFinite(w) ? AddVertex(w) : -2;
            }
        }
        if (remap[size_t(local[0])] < 0 || remap[size_t(local[1])] < 0 || remap[size_t(local[2])] < 0) {
            ++skipped;
            continue;
        }
        for (int i : local) m_triangles.push_back(remap[size_t(i)]);
    }
    if (skipped > 0) Debug::LogWarning("Navigation: skipped ", skipped, " triangles with bad indices or numbers");
}

void NavMeshGeometry::AddBox(const Vector3& center, const Vector3& size, const Quaternion& rotation) {
    // A negative size would mirror the box and turn its faces inside out, hence the absolute
    // value.
    Vector3 h = glm::abs(size) * 0.5f;
    std::vector<Vector3> v = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                              {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    // Counter-clockwise seen from outside, as Recast expects for the top (walkable) faces.
    std::vector<int> idx = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                            3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), center) * glm::mat4_cast(rotation);
    AddTriangles(v, idx, m);
}

void NavMeshGeometry::AddHeightfield(const HeightfieldData& f, const Matrix4x4& toWorld) {
    // A cell needs two samples each way, and the index arithmetic below assumes a full grid.
    if (f.samplesX < 2 || f.samplesZ < 2 || f.heights.size() != size_t(f.samplesX) * size_t(f.samplesZ)) {
        Debug::LogWarning("Navigation: height grid with bad dimensions left out");
        return;
    }
    std::vector<Vector3> v;
    v.reserve(f.heights.size());
    for (int z = 0; z < f.samplesZ; ++z)
        for (int x = 0; x < f.samplesX; ++x) v.push_back({x * f.cellSizeX, f.HeightAt(x, z), z * f.cellSizeZ});
    std::vector<int> idx;
    idx.reserve(size_t(f.samplesX - 1) * size_t(f.samplesZ - 1) * 6);
    for (int z = 0; z + 1 < f.samplesZ; ++z)
        for (int x = 0; x + 1 < f.samplesX; ++x) {
            // Vertices were pushed row by row along x, so c lies one row further in z. With
            // samplesX = 4, x = 1 and z = 2, a is 9, b 10, c 13 and d 14, giving the triangles 9,
            // 13, 10 and 10, 13, 14.
            int a = z * f.samplesX + x, b = a + 1, c = a + f.samplesX, d = c + 1;
            // Up-facing winding for Recast (clockwise seen from above in x/z).
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    AddTriangles(v, idx, toWorld);
}

}  // namespace engine
