/*
 * Collects overlay geometry into one shared vertex array and one shared index array, with batches
 * that each name a run of indices. Both quad forms end in AddTriangles, which checks the input,
 * asks BatchFor for a batch to extend and appends. Sorting happens on a copy at drawing time, so
 * submission order stays intact in the list itself.
 */
#include "engine/render/OverlayDrawList.h"

#include <algorithm>

namespace engine {

OverlayDrawList::Batch& OverlayDrawList::BatchFor(const Texture* texture, int sortingOrder, const RectInt* scissor) {
    // Only the last batch can grow. Joining an earlier one would move this geometry below whatever
    // was submitted in between, and its indices would no longer be one unbroken run.
    if (!m_batches.empty()) {
        Batch& last = m_batches.back();
        // Both must lack a scissor, or both must have the same rectangle; the pointer itself is
        // not kept or compared.
        bool sameScissor = (scissor == nullptr) == !last.hasScissor && (!scissor || *scissor == last.scissor);
        if (last.texture == texture && last.sortingOrder == sortingOrder && sameScissor &&
            last.firstIndex + last.indexCount == m_indices.size())
            return last;
    }
    Batch b;
    b.texture = texture;
    b.textureId = texture ? texture->textureId() : 0;
    b.sortingOrder = sortingOrder;
    b.hasScissor = scissor != nullptr;
    if (scissor) b.scissor = *scissor;
    // The batch starts empty at the current end of the indices; AddTriangles sets its length once
    // the input has passed.
    b.firstIndex = static_cast<uint32_t>(m_indices.size());
    b.sequence = m_sequence++;
    m_batches.push_back(b);
    return m_batches.back();
}

void OverlayDrawList::AddQuad(const Rect& r, const Rect& uv, const Color& color, const Texture* texture,
                              int sortingOrder, const RectInt* scissor) {
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    AddQuad(corners, uvs, color, texture, sortingOrder, scissor);
}

void OverlayDrawList::AddQuad(const Vector2 corners[4], const Vector2 uvs[4], const Color& color,
                              const Texture* texture, int sortingOrder, const RectInt* scissor) {
    OverlayVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], color};
    // Two triangles share the diagonal from corner 0 to corner 2.
    static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(v, 4, idx, 6, texture, sortingOrder, scissor);
}

void OverlayDrawList::AddTriangles(const OverlayVertex* vertices, size_t vertexCount, const uint32_t* indices,
                                   size_t indexCount, const Texture* texture, int sortingOrder,
                                   const RectInt* scissor) {
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    if (scissor && (scissor->width <= 0 || scissor->height <= 0)) return;  // clipped away entirely
    // The reference stays valid because no batch is added while it is in use.
    Batch& b = BatchFor(texture, sortingOrder, scissor);
    const uint32_t base = static_cast<uint32_t>(m_vertices.size());
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    // Leftover indices that form no full triangle are ignored: 7 indices give 6.
    size_t whole = indexCount - indexCount % 3;
    for (size_t i = 0; i < whole; ++i) {
        // Indices past the given vertices would read another widget's data: drop the triangle run.
        if (indices[i] >= vertexCount) {
            // No index has been written yet, so cutting the vertices back is enough to undo the
            // run. A batch opened just for this call is still empty and goes too, while an
            // extended one keeps its earlier triangles.
            m_vertices.resize(base);
            if (b.indexCount == 0) m_batches.pop_back();
            return;
        }
    }
    // Indices arrive relative to the caller's vertices and are shifted to the shared array: with 4
    // vertices already stored, 0 1 2 0 2 3 becomes 4 5 6 4 6 7.
    for (size_t i = 0; i < whole; ++i) m_indices.push_back(base + indices[i]);
    b.indexCount += static_cast<uint32_t>(whole);
}

void OverlayDrawList::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    m_sequence = 0;
}

std::vector<OverlayDrawList::Batch> OverlayDrawList::SortedBatches() const {
    std::vector<Batch> sorted = m_batches;
    // The stable sort keeps submission order among batches of equal sorting order, so later
    // widgets still cover earlier ones.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Batch& a, const Batch& b) { return a.sortingOrder < b.sortingOrder; });
    return sorted;
}

}  // namespace engine
