/*
 * Converts a sprite's pixel rectangle into texture coordinates and world units, and builds sprites
 * from a texture.
 */
#include "engine/render/Sprite.h"

namespace engine {

Rect Sprite::uvRect() const {
    // Without a texture, or with one of zero size, the full 0..1 rectangle is returned, which
    // avoids dividing by zero.
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const float w = float(texture->width()), h = float(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

Vector2 Sprite::worldSize() const {
    // A 200 x 100 pixel rect at 100 pixels per unit gives 2 x 1 world units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {rect.width / ppu, rect.height / ppu};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const std::string& name) {
    // The size has to be read here, because the next line moves the texture away.
    Rect r{0, 0, texture ? float(texture->width()) : 0.f, texture ? float(texture->height()) : 0.f};
    return Create(std::move(texture), r, {0.5f, 0.5f}, 100.0f, name);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

}  // namespace engine
