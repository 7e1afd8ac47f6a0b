/*
 * Generates the built-in shapes as meshes with normals and texture coordinates. The builders need
 * not care about winding: Build runs OrientTriangles over each result, which turns triangles to
 * agree with their vertex normals. Get keeps one mesh per type and hands the same instance to
 * every caller, while Build makes a fresh one. A single table serves the conversion between names
 * and types in both directions.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <map>

namespace engine {

namespace {

// Each face gets four vertices of its own, since neighbouring faces need different normals at the
// same corner. The half vectors run from the centre to the edges along the texture's u and v.
void AddQuadFace(Mesh& m, const Vector3& center, const Vector3& halfU, const Vector3& halfV, const Vector3& n) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const Vector3 corners[4] = {center - halfU - halfV, center - halfU + halfV, center + halfU + halfV,
                                center + halfU - halfV};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(n);
        m.uv.push_back(uvs[i]);
    }
    // Offsets by the vertices already present, so faces can be appended one after another.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.triangles.push_back(base + i);
}

std::shared_ptr<Mesh> BuildCube() {
    auto m = std::make_shared<Mesh>();
    const float h = 0.5f;
    // Every face uses half vectors that keep its texture upright or unmirrored from outside; the
    // six faces make 24 vertices and 36 indices.
    AddQuadFace(*m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    AddQuadFace(*m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});
    AddQuadFace(*m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuadFace(*m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuadFace(*m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});
    AddQuadFace(*m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});
    return m;
}

// A flat grid of 10 by 10 units facing up, whatever the number of cells; one cell is the minimum.
std::shared_ptr<Mesh> BuildPlane(int cells) {
    auto m = std::make_shared<Mesh>();
    const int n = std::max(1, cells);
    // Vertices run one past the cells on both axes: 10 cells need 11 by 11, or 121.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = float(x) / n, v = float(z) / n;
            m->vertices.push_back({(u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f});
            m->normals.push_back({0, 1, 0});
            m->uv.push_back({u, v});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices. With n = 10, the cell at x = 2, z = 1 has i0 = 13, i1 =
            // 24, i2 = 25 and i3 = 14.
            uint32_t i0 = z * (n + 1) + x, i1 = i0 + (n + 1), i2 = i1 + 1, i3 = i0 + 1;
            for (uint32_t i : {i0, i1, i2, i0, i2, i3}) m->triangles.push_back(i);
        }
    return m;
}

std::shared_ptr<Mesh> BuildQuad() {
    auto m = std::make_shared<Mesh>();
    AddQuadFace(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

// Latitude/longitude rings; a capsule is a sphere split at the equator with the
// halves pushed apart by `cylinderHalf`.
std::shared_ptr<Mesh> BuildRoundedY(int segments, float radius, float cylinderHalf) {
    auto m = std::make_shared<Mesh>();
    const int lon = std::max(3, segments);
    // Clearing the lowest bit rounds down to even: 12 segments give 6 bands, 10 give 5 and then 4.
    const int lat = std::max(2, segments / 2) & ~1;  // even, so the equator is a ring
    std::vector<std::pair<float, float>> rings;      // (polar angle, y offset)
    for (int j = 0; j <= lat; ++j) {
        float theta = Mathf::PI * float(j) / lat;
        if (cylinderHalf > 0 && j == lat / 2) {
            // The equator is stored twice, at the top and bottom of the straight part, and the
            // band between the two rings becomes the capsule's side. With 12 segments a capsule
            // has 8 rings where a sphere has 7.
            rings.push_back({theta, cylinderHalf});
            rings.push_back({theta, -cylinderHalf});
        } else {
            rings.push_back({theta, std::cos(theta) >= 0 ? cylinderHalf : -cylinderHalf});
        }
    }
    // Texture v follows height over the whole shape rather than the polar angle, so a capsule's
    // side is not squeezed. For radius 0.5 and half length 0.5 the height is 2.
    const float totalHeight = 2 * (radius + cylinderHalf);
    for (size_t j = 0; j < rings.size(); ++j) {
        float theta = rings[j].first;
        // The first column is repeated at the end with u = 1; sharing it would run the whole
        // texture backwards across the last segment.
        for (int i = 0; i <= lon; ++i) {
            float phi = 2 * Mathf::PI * float(i) / lon;
            Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            // The offset moves the position but not the normal, which stays that of the sphere.
            Vector3 p = n * radius + Vector3(0, rings[j].second, 0);
            m->vertices.push_back(p);
            m->normals.push_back(n);
            m->uv.push_back({float(i) / lon, (p.y + totalHeight * 0.5f) / totalHeight});
        }
    }
    for (size_t j = 0; j + 1 < rings.size(); ++j)
        for (int i = 0; i < lon; ++i) {
            // Here a and b are neighbours on one ring, c and d those below them on the next. At
            // the poles a ring shrinks to a point, so half the triangles there have practically no
            // area.
            uint32_t a = uint32_t(j * (lon + 1) + i), b = a + 1, c = a + (lon + 1), d = c + 1;
            for (uint32_t k : {a, b, d, a, d, c}) m->triangles.push_back(k);
        }
    return m;
}

// Side ring plus caps. A cone is a cylinder whose top ring has radius 0.
std::shared_ptr<Mesh> BuildCylinderLike(int segments, float bottomRadius, float topRadius, float height) {
    auto m = std::make_shared<Mesh>();
    const int n = std::max(3, segments);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // The side normal leans up by the change in radius over height. A cylinder gets 0; the cone
    // gets 0.5 / 1 = 0.5, for a normal of about 0.894 outward and 0.447 up. Height must not be
    // zero.
    const float slope = (bottomRadius - topRadius) / height;
    for (int i = 0; i <= n; ++i) {
        float phi = 2 * Mathf::PI * float(i) / n;
        Vector3 dir{std::cos(phi), 0, std::sin(phi)};
        Vector3 normal = Vec3::Normalized(dir + Vector3(0, slope, 0));
        m->vertices.push_back(dir * bottomRadius + Vector3(0, y0, 0));
        m->vertices.push_back(dir * topRadius + Vector3(0, y1, 0));
        m->normals.push_back(normal);
        m->normals.push_back(normal);
        m->uv.push_back({float(i) / n, 0});
        m->uv.push_back({float(i) / n, 1});
    }
    for (int i = 0; i < n; ++i) {
        // Bottom and top vertices alternate, so column i has its bottom at 2i and its top at 2i +
        // 1.
        uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        for (uint32_t k : {a, b, d, a, d, c}) m->triangles.push_back(k);
    }
    auto cap = [&](float y, float r, float ny) {
        // The cone's tip has radius 0 and needs no cap.
        if (r <= 0) return;
        uint32_t center = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({0, y, 0});
        m->normals.push_back({0, ny, 0});
        m->uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= n; ++i) {
            float phi = 2 * Mathf::PI * float(i) / n;
            // The rim is stored again rather than shared with the side, because the cap's normals
            // point straight up or down.
            m->vertices.push_back({std::cos(phi) * r, y, std::sin(phi) * r});
            m->normals.push_back({0, ny, 0});
            m->uv.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        // Both caps use the same index order although they face opposite ways; OrientTriangles
        // later flips the one that disagrees.
        for (int i = 0; i < n; ++i)
            for (uint32_t k : {center, center + 1 + i, center + 2 + i}) m->triangles.push_back(k);
    };
    cap(y0, bottomRadius, -1);
    cap(y1, topRadius, 1);
    return m;
}

}  // namespace

void Primitives::OrientTriangles(Mesh& m) {
    // Without one normal per vertex there is nothing to compare with, so the mesh is left alone.
    // Indices are not checked and must lie within the vertices.
    if (m.normals.size() != m.vertices.size()) return;
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        Vector3 geometric = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vector3 wanted = m.normals[a] + m.normals[b] + m.normals[c];
        // A negative dot product means the winding faces against the summed normals, and swapping
        // two corners reverses it. Triangles of no area give 0 and stay as they are.
        if (glm::dot(geometric, wanted) < 0) std::swap(m.triangles[i + 1], m.triangles[i + 2]);
    }
}

// The segment count matters only for the round shapes; the plane has a fixed 10 cells.
std::shared_ptr<Mesh> Primitives::Build(PrimitiveType type, int segments) {
    std::shared_ptr<Mesh> m;
    switch (type) {
        case PrimitiveType::Cube: m = BuildCube(); break;
        case PrimitiveType::Plane: m = BuildPlane(10); break;
        case PrimitiveType::Quad: m = BuildQuad(); break;
        case PrimitiveType::Sphere: m = BuildRoundedY(segments, 0.5f, 0.0f); break;
        case PrimitiveType::Capsule: m = BuildRoundedY(segments, 0.5f, 0.5f); break;
        case PrimitiveType::Cylinder: m = BuildCylinderLike(segments, 0.5f, 0.5f, 2.0f); break;
        case PrimitiveType::Cone: m = BuildCylinderLike(segments, 0.5f, 0.0f, 1.0f); break;
    }
    OrientTriangles(*m);
    m->name = Name(type);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Primitives::Get(PrimitiveType type) {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
    // The slot is a reference into the map, so filling it stores the mesh for later calls. Editing
    // the returned mesh changes it for everyone who holds it.
    auto& slot = cache[type];
    if (!slot) slot = Build(type, 12);  // low-poly: the look of the game, and cheap to draw by the thousand
    return slot;
}

// The array size is written out, so a new entry means raising it too.
static const std::array<std::pair<PrimitiveType, const char*>, 7> kNames = {{
    {PrimitiveType::Sphere, "Sphere"},
    {PrimitiveType::Capsule, "Capsule"},
    {PrimitiveType::Cylinder, "Cylinder"},
    {PrimitiveType::Cube, "Cube"},
    {PrimitiveType::Plane, "Plane"},
    {PrimitiveType::Quad, "Quad"},
    {PrimitiveType::Cone, "Cone"},
}};

bool Primitives::FromName(const std::string& name, PrimitiveType& out) {
    // The match is exact, including case, and on failure the output keeps its old value.
    for (auto& [t, n] : kNames)
        if (name == n) {
            out = t;
            return true;
        }
    return false;
}

const char* Primitives::Name(PrimitiveType type) {
    for (auto& [t, n] : kNames)
        if (t == type) return n;
    // This fallback is not in the table, so FromName does not accept it back.
    return "Unknown";
}

}  // namespace engine
