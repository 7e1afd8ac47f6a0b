/*
 * Collects vertices and triangle indices and groups the indices into runs that share a texture.
 * AddTriangle does the grouping, and both quad forms end there, so SetTexture must come before the
 * shapes it is meant for.
 */
#include "engine/ui/UiMesh.h"

namespace engine::ui {

void UiMesh::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_runs.clear();
    // The texture is reset too, so it must be set again after clearing.
    m_texture = nullptr;
}

void UiMesh::SetTexture(const Texture* texture) { m_texture = texture; }

uint32_t UiMesh::AddVertex(Vector2 position, Vector2 uv, const Color& color) {
    m_vertices.push_back({position, uv, color});
    return static_cast<uint32_t>(m_vertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Compared with the last run only, which keeps the order of drawing: quads with textures A, B,
    // A make three runs starting at indices 0, 6 and 12.
    if (m_runs.empty() || m_runs.back().texture != m_texture)
        m_runs.push_back({m_texture, static_cast<uint32_t>(m_indices.size()), 0});
    m_indices.insert(m_indices.end(), {a, b, c});
    m_runs.back().indexCount += 3;
}

void UiMesh::AddQuad(const Rect& r, const Rect& uv, const Color& color) {
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    AddQuad(corners, uvs, color);
}

void UiMesh::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color) {
    uint32_t base = AddVertex(corners[0], uvs[0], color);
    for (int i = 1; i < 4; ++i) AddVertex(corners[i], uvs[i], color);
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

}  // namespace engine::ui
