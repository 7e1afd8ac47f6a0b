#pragma once
// A sprite standing in the world: a quad of the sprite's world size around its
// pivot, facing the object's -Z (seen by a camera looking along +Z), drawn
// unlit and alpha blended unless a material says otherwise.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    std::shared_ptr<Sprite> sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }

    Bounds bounds() const override;
    void CollectDraws(const RenderView& view, RenderQueue& queue) override;
    static void Reflect(TypeBuilder<SpriteRenderer>& t);

private:
    const Mesh& QuadMesh();
    std::shared_ptr<Sprite> m_sprite;
    Mesh m_quad;
    const Sprite* m_builtFor = nullptr;
    Rect m_builtRect;
    Vector2 m_builtPivot{-1, -1};
    bool m_builtFlipX = false, m_builtFlipY = false;
};

}  // namespace engine
