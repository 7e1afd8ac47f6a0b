#pragma once
// An RGBA picture drawn with anti-aliased signed-distance shapes. Sprites are
// drawn into rectangles of one sheet-sized canvas, each with its own design
// space (100 units across the rectangle's shorter side, origin top-left).
#include "Shape.h"

#include <cstdint>
#include <string>
#include <vector>

namespace spritegen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    static Rgba Hex(uint32_t rgb, float alpha = 1.0f);
    Rgba Scaled(float k) const;       // brightness, alpha kept
    Rgba Mixed(Rgba o, float t) const;
    Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

/// How a part is coloured: a base colour lit from the top left, with a rim
/// bevel along its edge and an optional outline.
struct Paint {
    Rgba base;
    float bevel = 0.35f;          // strength of the rim light and shade
    float bevelWidth = 5.0f;      // design units
    float gradient = 0.22f;       // top-to-bottom brightness fall-off over the sprite
    float gloss = 0.0f;           // strength of a soft highlight near the top-left of the part
    bool outline = true;
    float outlineWidth = 3.2f;    // design units
    float glow = 0.0f;            // when set, the part is a soft glow of this radius instead of a fill
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Selects the rectangle that following draws go to.
    void Begin(PixelRect rect);
    float designWidth() const { return m_rect.w / m_scale; }
    float designHeight() const { return m_rect.h / m_scale; }

    /// Fills a shape with a flat colour.
    void Fill(const Shape& shape, Rgba color);
    /// Fills a part with lighting; outlines it first in the ink colour when the paint asks.
    void Draw(const Shape& shape, const Paint& paint);
    /// Soft shadow of a silhouette, offset down-right.
    void Shadow(const Shape& silhouette, float blur = 4.0f, float opacity = 0.35f, Vec2 offset = {2.0f, 3.0f});
    /// Outer glow around a silhouette.
    void Glow(const Shape& silhouette, Rgba color, float radius);
    /// Linear vertical gradient over a shape.
    void FillGradient(const Shape& shape, Rgba top, Rgba bottom);

    Rgba ink() const { return m_ink; }
    void SetInk(Rgba ink) { m_ink = ink; }

    /// Sets one pixel of the selected rectangle (x, y from its top-left), opaque colours only.
    void Put(int x, int y, Rgba color);

    /// 8-bit RGBA rows, top row first.
    std::vector<uint8_t> Bytes() const;

private:
    template <typename Shade>
    void Cover(const Shape& shape, float growUnits, Shade shade);
    void Blend(int x, int y, Rgba c, float coverage);

    int m_width, m_height;
    std::vector<Rgba> m_pixels;  // premultiplied
    PixelRect m_rect;
    float m_scale = 1.0f;        // pixels per design unit
    Rgba m_ink = Rgba::Hex(0x1d1410);
};

}  // namespace spritegen
