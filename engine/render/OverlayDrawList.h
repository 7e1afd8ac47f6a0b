#pragma once
// Screen-space 2D drawing for the user interface: coloured and textured quads and
// triangle runs in pixels (origin bottom-left), ordered by sorting order, with an
// optional scissor rectangle. Drawn after all cameras, alpha blended, no depth.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace engine {

struct OverlayVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

class OverlayDrawList {
public:
    struct Batch {
        const Texture* texture = nullptr;  // null = plain colour
        uint64_t textureId = 0;            // to skip textures destroyed before drawing
        int sortingOrder = 0;
        bool hasScissor = false;
        RectInt scissor;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        uint64_t sequence = 0;  // submission order, to keep equal orders stable
    };

    /// Axis-aligned quad; `uv` is a 0..1 rectangle in texture space (bottom-left origin).
    void AddQuad(const Rect& screenRect, const Rect& uv, const Color& color, const Texture* texture, int sortingOrder,
                 const RectInt* scissor = nullptr);
    /// Any quad; corners and uvs in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color, const Texture* texture,
                 int sortingOrder, const RectInt* scissor = nullptr);
    void AddTriangles(const OverlayVertex* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount,
                      const Texture* texture, int sortingOrder, const RectInt* scissor = nullptr);
    void Clear();

    const std::vector<OverlayVertex>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    /// Batches in drawing order (ascending sorting order, stable).
    std::vector<Batch> SortedBatches() const;
    /// Batches in submission order.
    const std::vector<Batch>& batches() const { return m_batches; }
    size_t batchCount() const { return m_batches.size(); }
    size_t vertexCount() const { return m_vertices.size(); }
    bool empty() const { return m_batches.empty(); }

private:
    Batch& BatchFor(const Texture* texture, int sortingOrder, const RectInt* scissor);

    std::vector<OverlayVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Batch> m_batches;
    uint64_t m_sequence = 0;
};

}  // namespace engine
