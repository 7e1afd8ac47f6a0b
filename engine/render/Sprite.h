#pragma once
// A rectangle of a texture with a pivot and slicing borders: what images and
// sprite renderers show.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

namespace engine {

struct Sprite {
    std::string name;
    std::string assetPath;  // how a scene file names it ("" when made in code)
    std::shared_ptr<Texture2D> texture;
    Rect rect;                        // pixels inside the texture, bottom-left origin
    Vector2 pivot{0.5f, 0.5f};        // normalised inside `rect`
    Vector4 border{0, 0, 0, 0};       // left, bottom, right, top in pixels (9-slicing)
    float pixelsPerUnit = 100.0f;

    /// `rect` in 0..1 texture coordinates.
    Rect uvRect() const;
    /// Size in world units (rect / pixelsPerUnit).
    Vector2 worldSize() const;

    /// A sprite covering a whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const std::string& name = {});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          const std::string& name = {});
};

}  // namespace engine
