/*
 * Holds a grid of heights and derives interpolated heights, normals and meshes from it. The grid
 * comes from the constructor or from LoadFromImage, which decodes a picture and replaces the whole
 * object, and SetHeight edits single samples. SampleHeight blends stored samples and scales them
 * to world height, SampleNormal compares several SampleHeight results, and BuildPatch combines raw
 * samples with those normals. BuildMesh is a BuildPatch over the whole grid.
 */
#include "engine/render/TerrainMesh.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <iterator>

namespace engine {

HeightField::HeightField(int resolutionX, int resolutionZ, std::vector<float> heights, const Vector3& size)
    : m_resX(std::max(0, resolutionX)), m_resZ(std::max(0, resolutionZ)), m_heights(std::move(heights)),
      m_size(size) {
    // Pads a short list with zeros and cuts a long one, so z * m_resX + x is a valid index for
    // every sample of the grid.
    m_heights.resize(size_t(m_resX) * size_t(m_resZ), 0.0f);
}

float HeightField::GetHeight(int x, int z) const {
    if (m_heights.empty()) return 0.0f;
    x = Mathf::Clamp(x, 0, m_resX - 1);
    z = Mathf::Clamp(z, 0, m_resZ - 1);
    return m_heights[size_t(z) * m_resX + x];
}

void HeightField::SetHeight(int x, int z, float h) {
    // Writes outside the grid are ignored, whereas GetHeight clamps to the nearest edge sample.
    if (x < 0 || z < 0 || x >= m_resX || z >= m_resZ) return;
    m_heights[size_t(z) * m_resX + x] = Mathf::Clamp01(h);
}

float HeightField::SampleHeight(float lx, float lz) const {
    if (m_resX < 2 || m_resZ < 2 || m_size.x <= 0 || m_size.z <= 0) return 0.0f;
    if (lx < 0 || lz < 0 || lx > m_size.x || lz > m_size.z) return 0.0f;
    float fx = lx / m_size.x * (m_resX - 1), fz = lz / m_size.z * (m_resZ - 1);
    // The base sample stops one short of the end, so a position on the far edge still has a cell:
    // with 5 samples and lx = size.x, fx is 4, x0 is 3 and tx is 1, which yields exactly the last
    // sample.
    int x0 = std::min(int(fx), m_resX - 2), z0 = std::min(int(fz), m_resZ - 2);
    float tx = fx - x0, tz = fz - z0;
    float h0 = GetHeight(x0, z0) * (1 - tx) + GetHeight(x0 + 1, z0) * tx;
    float h1 = GetHeight(x0, z0 + 1) * (1 - tx) + GetHeight(x0 + 1, z0 + 1) * tx;
    return (h0 * (1 - tz) + h1 * tz) * m_size.y;
}

Vector3 HeightField::SampleNormal(float lx, float lz) const {
    float dx = m_resX > 1 ? m_size.x / (m_resX - 1) : 1.0f;
    float dz = m_resZ > 1 ? m_size.z / (m_resZ - 1) : 1.0f;
    float hl = SampleHeight(lx - dx, lz), hr = SampleHeight(lx + dx, lz);
    float hd = SampleHeight(lx, lz - dz), hu = SampleHeight(lx, lz + dz);
    // The differences span one grid step to each side, hence the factor 2. Where opposite
    // neighbours are equally high both cancel out and the normal points straight up.
    return Vec3::Normalized(Vector3(hl - hr, 2.0f * std::min(dx, dz), hd - hu));
}

std::shared_ptr<Mesh> HeightField::BuildMesh(const std::function<Color(float)>& colorByHeight) const {
    // BuildPatch would return null for such a grid; an empty mesh keeps the result of BuildMesh
    // non-null.
    if (m_resX < 2 || m_resZ < 2) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "Terrain";
        return mesh;
    }
    // No height is below minus infinity, so no cell is left out.
    return BuildPatch(0, 0, m_resX - 1, m_resZ - 1, -std::numeric_limits<float>::infinity(), colorByHeight);
}

std::shared_ptr<Mesh> HeightField::BuildPatch(int x0, int z0, int x1, int z1, float hiddenBelow01,
                                              const std::function<Color(float)>& colorByHeight) const {
    x0 = std::clamp(x0, 0, std::max(0, m_resX - 1));
    z0 = std::clamp(z0, 0, std::max(0, m_resZ - 1));
    // Clamping from x0 upwards makes a reversed range one sample wide, which the size check below
    // turns into null.
    x1 = std::clamp(x1, x0, std::max(0, m_resX - 1));
    z1 = std::clamp(z1, z0, std::max(0, m_resZ - 1));
    const int w = x1 - x0 + 1, d = z1 - z0 + 1;
    if (w < 2 || d < 2) return nullptr;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Terrain";
    const float dx = m_size.x / (m_resX - 1), dz = m_size.z / (m_resZ - 1);
    for (int z = 0; z + 1 < d; ++z)
        for (int x = 0; x + 1 < w; ++x) {
            const int gx = x0 + x, gz = z0 + z;
            // One corner at or above the limit keeps the whole cell, so the ground reaches past
            // the waterline without gaps.
            if (GetHeight(gx, gz) < hiddenBelow01 && GetHeight(gx + 1, gz) < hiddenBelow01 &&
                GetHeight(gx, gz + 1) < hiddenBelow01 && GetHeight(gx + 1, gz + 1) < hiddenBelow01)
                continue;
            // Indices count within the patch, not the grid. For w = 3 the first cell has corners
            // 0, 3, 4 and 1, giving triangles 0, 3, 4 and 0, 4, 1.
            uint32_t i0 = z * w + x, i1 = i0 + w, i2 = i1 + 1, i3 = i0 + 1;
            for (uint32_t i : {i0, i1, i2, i0, i2, i3}) mesh->triangles.push_back(i);
        }
    // Triangles come first so that a fully hidden patch returns before any vertex or normal is
    // computed.
    if (mesh->triangles.empty()) return nullptr;
    mesh->vertices.reserve(size_t(w) * d);
    // Every sample gets a vertex, even one that only hidden cells touch, because the indices above
    // assume a full w x d block. Positions, texture coordinates and normals use grid-wide indices,
    // so neighbouring patches agree along their shared edge.
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            float h = GetHeight(x, z);
            mesh->vertices.push_back({x * dx, h * m_size.y, z * dz});
            mesh->uv.push_back({float(x) / (m_resX - 1), float(z) / (m_resZ - 1)});
            mesh->normals.push_back(SampleNormal(x * dx, z * dz));
            if (colorByHeight) mesh->colors.push_back(colorByHeight(h));
        }
    mesh->MarkChanged();
    return mesh;
}

// The current field is replaced only after the picture has been decoded, so a failure leaves it as
// it was.
bool HeightField::LoadFromImage(const std::string& path, const Vector3& size, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open height map " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Texture2D tex(1, 1);
    if (!tex.LoadImage(bytes.data(), bytes.size())) {
        if (error) *error = "height map " + path + " is not a readable picture";
        return false;
    }
    std::vector<float> h(size_t(tex.width()) * tex.height());
    // Only the red channel counts, and the bottom row of the picture becomes z = 0. With 8 bits a
    // channel and size.y = 100, heights move in steps of about 0.39.
    for (int z = 0; z < tex.height(); ++z)
        for (int x = 0; x < tex.width(); ++x) h[size_t(z) * tex.width() + x] = tex.GetPixel(x, z).r;
    *this = HeightField(tex.width(), tex.height(), std::move(h), size);
    return true;
}

}  // namespace engine
