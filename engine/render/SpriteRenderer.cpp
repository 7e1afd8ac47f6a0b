/*
 * Draws a sprite as one textured quad. CollectDraws takes its geometry from QuadMesh, which reuses
 * the last quad while the sprite, its rect and pivot and the flip flags match the previous build,
 * and then queues a draw item for it. bounds works from the sprite directly, so it does not need
 * the quad to exist.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/AssetCodecs.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

const Mesh& SpriteRenderer::QuadMesh() {
    const Sprite* s = m_sprite.get();
    if (s == m_builtFor && s && s->rect == m_builtRect && s->pivot == m_builtPivot && flipX == m_builtFlipX &&
        flipY == m_builtFlipY)
        return m_quad;
    m_builtFor = s;
    m_builtFlipX = flipX;
    m_builtFlipY = flipY;
    m_quad.Clear();
    if (!s) return m_quad;
    m_builtRect = s->rect;
    m_builtPivot = s->pivot;
    Vector2 size = s->worldSize();
    // Shifts the quad so that the pivot lands on the object's origin: a 2 x 1 sprite with pivot
    // (0.5, 0) spans x -1..1 and y 0..1.
    Vector2 min = -s->pivot * size;
    Rect uv = s->uvRect();
    float u0 = uv.xMin(), u1 = uv.xMax(), v0 = uv.yMin(), v1 = uv.yMax();
    // Flipping swaps texture edges rather than corners, so the outline, the winding and the bounds
    // stay the same.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    m_quad.vertices = {{min.x, min.y, 0}, {min.x, min.y + size.y, 0}, {min.x + size.x, min.y + size.y, 0},
                       {min.x + size.x, min.y, 0}};
    m_quad.normals.assign(4, Vector3(0, 0, -1));
    m_quad.uv = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    m_quad.triangles = {0, 1, 2, 0, 2, 3};
    m_quad.MarkChanged();
    return m_quad;
}

Bounds SpriteRenderer::bounds() const {
    if (!m_sprite) return Bounds(transform()->position(), Vector3(0));
    Vector2 size = m_sprite->worldSize();
    Vector2 c = (Vector2(0.5f) - m_sprite->pivot) * size;
    Bounds local(Vector3(c, 0), Vector3(size, 0.01f));
    return local.Transformed(transform()->localToWorldMatrix());
}

void SpriteRenderer::CollectDraws(const RenderView& view, RenderQueue& queue) {
    if (!m_sprite) return;
    const Mesh& quad = QuadMesh();
    DrawItem item;
    item.mesh = &quad;
    Color tint;
    ResolveLook(tint, item.texture, item.shading);
    if (!hasSharedMaterial()) item.shading = ShadingModel::UnlitTransparent;
    // A texture from ResolveLook wins; the sprite's own picture is used only when there is none.
    if (!item.texture && m_sprite->texture) item.texture = m_sprite->texture.get();
    item.color = {tint.r * color.r, tint.g * color.g, tint.b * color.b, tint.a * color.a};
    item.doubleSided = true;
    item.model = transform()->localToWorldMatrix();
    item.sortingOrder = sortingOrder;
    // Column 3 of the matrix is the translation, so the distance is measured to the pivot, not to
    // the middle of the quad.
    item.distance = glm::distance(view.position, Vector3(item.model[3]));
    queue.Add(item);
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Inherit<Renderer>();
    t.Field("spriteColor", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
    // A texture asset path (the whole picture) or a sprite named by a sheet.
    t.Property<std::shared_ptr<Sprite>>(
        "sprite", [](const SpriteRenderer& r) { return r.m_sprite; },
        [](SpriteRenderer& r, const std::shared_ptr<Sprite>& s) { r.m_sprite = s; });
}

}  // namespace engine
