/*
 * Maintains mesh arrays together with their bounds, identity and version. The arrays are public,
 * so edits go unnoticed until MarkChanged recomputes the bounds and raises the version that tells
 * the device to upload again. RecalculateNormals and Append raise the version themselves, while
 * RecalculateBounds alone does not.
 */
#include "engine/render/Mesh.h"

#include "engine/render/Graphics.h"

#include <atomic>
#include <sstream>

namespace engine {

namespace {
// Atomic, so meshes created on different threads still get distinct ids.
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : m_id(g_nextMeshId++) {}

Mesh::~Mesh() { Graphics::ReleaseMesh(m_id); }

// The copy takes a new id because the destructor releases by id; with a shared one, destroying
// either mesh would release the other's device copy.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors), triangles(o.triangles),
      m_id(g_nextMeshId++), m_bounds(o.m_bounds) {}

// Unlike copy construction, assignment keeps this mesh's id and raises its version, so the
// existing device copy is refreshed.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    uv = o.uv;
    colors = o.colors;
    triangles = o.triangles;
    MarkChanged();
    return *this;
}

void Mesh::RecalculateBounds() {
    // Kept so that BoundsSet can compare old and new, and count an edit only when a watched mesh's
    // bounds really changed.
    const Bounds before = m_bounds;
    if (vertices.empty()) {
        m_bounds = Bounds();
        BoundsSet(before);
        return;
    }
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    m_bounds.SetMinMax(mn, mx);
    BoundsSet(before);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Triangles with an index out of range are skipped, so broken data cannot read past the
        // vertices.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points outward.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is added unnormalized. Its length is twice the triangle's area, so
        // larger faces weigh more in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = Vec3::Normalized(n);
    ++m_version;
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++m_version;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    MarkChanged();
}

// Reports only the first bad index but checks every array length, so one call can return several
// problems.
std::string Mesh::Validate() const {
    std::ostringstream err;
    if (triangles.size() % 3 != 0) err << "index count " << triangles.size() << " is not a multiple of 3; ";
    for (uint32_t idx : triangles) {
        if (idx >= vertices.size()) {
            err << "index " << idx << " out of range (" << vertices.size() << " vertices); ";
            break;
        }
    }
    if (!normals.empty() && normals.size() != vertices.size()) err << "normals count differs from vertices; ";
    if (!uv.empty() && uv.size() != vertices.size()) err << "uv count differs from vertices; ";
    if (!colors.empty() && colors.size() != vertices.size()) err << "colors count differs from vertices; ";
    return err.str();
}

// Indices of the added mesh are shifted by the old vertex count: with 4 vertices already here, its
// triangle 0, 1, 2 becomes 4, 5, 6.
void Mesh::Append(const Mesh& other, const Matrix4x4& m, const Color* tint) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    const bool hadColors = !colors.empty() || tint || !other.colors.empty();
    // Short arrays are padded before anything is added; otherwise the new entries would land on
    // the old vertices.
    if (hadColors && colors.size() < vertices.size()) colors.resize(vertices.size(), Color::white());
    if (uv.size() < vertices.size()) uv.resize(vertices.size(), Vector2(0));
    if (normals.size() < vertices.size()) normals.resize(vertices.size(), Vector3(0, 1, 0));
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(Vector3(m * Vector4(other.vertices[i], 1.0f)));
        normals.push_back(i < other.normals.size() ? Vec3::Normalized(normalMatrix * other.normals[i])
                                                   : Vector3(0, 1, 0));
        uv.push_back(i < other.uv.size() ? other.uv[i] : Vector2(0));
        if (hadColors) {
            Color c = i < other.colors.size() ? other.colors[i] : Color::white();
            if (tint) c = {c.r * tint->r, c.g * tint->g, c.b * tint->b, c.a * tint->a};
            colors.push_back(c);
        }
    }
    // A mirroring transform flips the winding; swap two corners to keep faces outward.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (size_t i = 0; i + 2 < other.triangles.size(); i += 3) {
        triangles.push_back(base + other.triangles[i]);
        triangles.push_back(base + other.triangles[mirrored ? i + 2 : i + 1]);
        triangles.push_back(base + other.triangles[mirrored ? i + 1 : i + 2]);
    }
    // Grow the bounds by the new vertices only: appending many meshes stays linear.
    const Bounds before = m_bounds;
    for (size_t i = base; i < vertices.size(); ++i) {
        // On a mesh that was empty, the box starts at the first new vertex, so the default bounds
        // do not take part.
        if (i == 0) m_bounds.SetMinMax(vertices[0], vertices[0]);
        else m_bounds.Encapsulate(vertices[i]);
    }
    BoundsSet(before);
    ++m_version;
}

}  // namespace engine
