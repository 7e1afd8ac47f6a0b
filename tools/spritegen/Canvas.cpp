/*
 * Turns distance-field shapes into pixels held as premultiplied floats. Begin chooses the target
 * rectangle and the scale from design units to pixels, and has to come before drawing because the
 * other calls read both. Fill, FillGradient, Draw, Shadow and Glow each give Cover a shading
 * function; Cover finds how much of each pixel is covered and passes the colour to Blend. Put
 * writes a pixel directly, and Bytes converts the result to 8-bit straight alpha.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace spritegen {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases from 0 at e0 to 1 at e1 with flat ends. The two edges must differ, or the division fails.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
}  // namespace

Rgba Rgba::Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}
Rgba Rgba::Scaled(float k) const { return {Clamp01(r * k), Clamp01(g * k), Clamp01(b * k), a}; }
Rgba Rgba::Mixed(Rgba o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, Rgba{0, 0, 0, 0}) {}

void Canvas::Begin(PixelRect rect) {
    m_rect = rect;
    // The shorter side is 100 units: a 256 by 128 rectangle gets scale 1.28 and a design space of
    // 200 by 100. Both sides must be positive, as later code divides by the scale.
    m_scale = std::min(rect.w, rect.h) / 100.0f;
}

// Takes a straight colour and lays it over the premultiplied pixel. Coordinates are not checked,
// so the selected rectangle must lie within the canvas.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    float a = Clamp01(c.a * coverage);
    if (a <= 0.0f) return;
    Rgba& d = m_pixels[static_cast<size_t>(y) * m_width + x];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

template <typename Shade>
void Canvas::Cover(const Shape& shape, float growUnits, Shade shade) {
    const float inv = 1.0f / m_scale;
    for (int py = m_rect.y; py < m_rect.y + m_rect.h; ++py) {
        for (int px = m_rect.x; px < m_rect.x + m_rect.w; ++px) {
            // The added half samples the pixel's centre.
            Vec2 p{(px - m_rect.x + 0.5f) * inv, (py - m_rect.y + 0.5f) * inv};
            float d = (shape(p) - growUnits) * m_scale;  // in pixels
            // Distance is negative inside, so coverage falls from 1 to 0 over one pixel, with 0.5
            // exactly on the edge.
            float coverage = Clamp01(0.5f - d);
            if (coverage <= 0.0f) continue;
            Rgba c = shade(p, d * inv);
            Blend(px, py, c, coverage);
        }
    }
}

void Canvas::Fill(const Shape& shape, Rgba color) {
    Cover(shape, 0.0f, [&](Vec2, float) { return color; });
}

void Canvas::FillGradient(const Shape& shape, Rgba top, Rgba bottom) {
    const float h = designHeight();
    Cover(shape, 0.0f, [&](Vec2 p, float) { return top.Mixed(bottom, Clamp01(p.y / h)); });
}

void Canvas::Draw(const Shape& shape, const Paint& paint) {
    if (paint.glow > 0.0f) {
        Glow(shape, paint.base, paint.glow);
        return;
    }
    // The outline is never thinner than one pixel, so small sprites keep their edge.
    if (paint.outline) {
        // At 32 pixels the scale is 0.32 and the minimum is 3.44 units, above the default 3.2; at
        // 64 pixels the default wins.
        float width = std::max(paint.outlineWidth, 1.1f / m_scale);
        // Inks the whole grown shape; the fill below then covers all but the rim.
        Cover(shape, width, [&](Vec2, float) { return m_ink; });
    }
    const float h = designHeight();
    const Vec2 light = Normalize({-0.6f, -0.8f});
    const float eps = 0.35f;
    Cover(shape, 0.0f, [&](Vec2 p, float d) {
        // With gradient 0.22, brightness runs from 1.11 at the sprite's top to 0.89 at its bottom,
        // wherever the part lies.
        float k = 1.0f + paint.gradient * (0.5f - Clamp01(p.y / h));
        if (paint.bevel > 0.0f && d > -paint.bevelWidth) {
            // Outward normal from the distance field; the rim facing the light is lit.
            Vec2 n = Normalize({shape(p + Vec2{eps, 0}) - shape(p - Vec2{eps, 0}),
                                shape(p + Vec2{0, eps}) - shape(p - Vec2{0, eps})});
            float rim = Smooth(0.0f, 1.0f, 1.0f - Clamp01(-d / paint.bevelWidth));
            k += paint.bevel * rim * Dot(n, light);
        }
        Rgba c = paint.base.Scaled(k);
        if (paint.gloss > 0.0f && d < -paint.bevelWidth * 0.6f) {
            // A soft highlight on the lit side, just inside the rim.
            Vec2 n = Normalize({shape(p + Vec2{eps, 0}) - shape(p - Vec2{eps, 0}),
                                shape(p + Vec2{0, eps}) - shape(p - Vec2{0, eps})});
            float facing = Clamp01(Dot(n, light));
            // For a bevel width of 5 the highlight rises between 13 and 6 units inside the edge
            // and fades out by 3.
            float band = Smooth(-paint.bevelWidth * 2.6f, -paint.bevelWidth * 1.2f, d) *
                         (1.0f - Smooth(-paint.bevelWidth * 1.2f, -paint.bevelWidth * 0.6f, d));
            c = c.Mixed(Rgba{1, 1, 1, c.a}, paint.gloss * facing * band);
        }
        return c;
    });
}

void Canvas::Shadow(const Shape& silhouette, float blur, float opacity, Vec2 offset) {
    Shape moved = silhouette.Moved(offset);
    Cover(moved, blur, [&](Vec2, float d) {
        // Adding blur undoes Cover's growth, so the fade is centred on the true edge: full
        // strength blur units inside, half on the edge, none blur units outside.
        float t = 1.0f - Smooth(-blur, blur, d + blur);
        return Rgba{0.05f, 0.03f, 0.02f, opacity * t};
    });
}

void Canvas::Glow(const Shape& silhouette, Rgba color, float radius) {
    Cover(silhouette, radius, [&](Vec2, float d) {
        // Squaring t thins the glow quickly: halfway out only a quarter remains. The radius must
        // be above zero.
        float t = Clamp01(-d / radius);  // 1 at the silhouette, 0 at the glow's rim
        return color.WithAlpha(color.a * t * t);
    });
}

void Canvas::Put(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= m_rect.w || y >= m_rect.h) return;
    // Replaces the pixel without blending; at alpha 1, premultiplied and straight colours are
    // equal.
    m_pixels[static_cast<size_t>(m_rect.y + y) * m_width + m_rect.x + x] = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1.0f};
}

std::vector<uint8_t> Canvas::Bytes() const {
    std::vector<uint8_t> out(m_pixels.size() * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        const Rgba& p = m_pixels[i];
        float a = p.a;
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
        // Stored straight (not premultiplied), as PNG expects.
        out[i * 4 + 0] = a > 0 ? byte(p.r / a) : 0;
        out[i * 4 + 1] = a > 0 ? byte(p.g / a) : 0;
        out[i * 4 + 2] = a > 0 ? byte(p.b / a) : 0;
        out[i * 4 + 3] = byte(a);
    }
    return out;
}

}  // namespace spritegen
