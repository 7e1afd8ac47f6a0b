#pragma once
// Triangles a graphic produces, in its own space, grouped into runs by texture.
// The canvas maps them to the screen and hands them to the overlay draw list.
#include "engine/render/OverlayDrawList.h"

#include <vector>

namespace engine::ui {

class UiMesh {
public:
    struct Run {
        const Texture* texture = nullptr;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void Clear();
    /// Triangles added from now on sample this texture (null = plain colour).
    void SetTexture(const Texture* texture);
    uint32_t AddVertex(Vector2 position, Vector2 uv, const Color& color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// Axis-aligned quad.
    void AddQuad(const Rect& rect, const Rect& uv, const Color& color);
    /// Corners and uvs in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color);

    std::vector<OverlayVertex>& vertices() { return m_vertices; }
    const std::vector<OverlayVertex>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    const std::vector<Run>& runs() const { return m_runs; }
    bool empty() const { return m_indices.empty(); }

private:
    std::vector<OverlayVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Run> m_runs;
    const Texture* m_texture = nullptr;
};

}  // namespace engine::ui
