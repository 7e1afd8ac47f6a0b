/*
 * Keeps a picture as an ordered list of shapes with paints and draws it on a Canvas from back to
 * front. Add appends layers, while Placed, Fitted and Turned return altered copies.
 */
#include "Figure.h"

namespace spritegen {

Paint Lit(Rgba base, float gloss) {
    Paint p;
    p.base = base;
    p.gloss = gloss;
    return p;
}

Paint Flat(Rgba base) {
    Paint p;
    p.base = base;
    p.bevel = 0.0f;
    p.gradient = 0.0f;
    p.outline = false;
    return p;
}

Paint GlowPaint(Rgba color, float radius) {
    Paint p = Flat(color);
    p.glow = radius;
    return p;
}

Paint Inset(Rgba base, float gloss) {
    Paint p = Lit(base, gloss);
    p.outline = false;
    return p;
}

Figure& Figure::Add(const Shape& shape, const Paint& paint) {
    m_layers.push_back({shape, paint});
    return *this;
}

Figure& Figure::Add(const Figure& other) {
    m_layers.insert(m_layers.end(), other.m_layers.begin(), other.m_layers.end());
    return *this;
}

Figure Figure::Placed(float scale, Vec2 offset) const {
    Figure out;
    for (const Layer& l : m_layers) {
        Paint p = l.paint;
        // Widths and glow shrink with the shape, or small copies would get oversized edges.
        p.bevelWidth *= scale;
        p.outlineWidth *= scale;
        p.glow *= scale;
        out.m_layers.push_back({l.shape.Scaled(scale, {0, 0}).Moved(offset), p});
    }
    return out;
}

Figure Figure::Fitted(Vec2 center, float scale, Vec2 to) const {
    // Scaling is about the origin, so center lands at center * scale: 50 at 0.42 becomes 21, and
    // an offset of 29 brings it to 50.
    return Placed(scale, to - center * scale);
}

Figure Figure::Turned(float degrees, Vec2 pivot) const {
    Figure out;
    for (const Layer& l : m_layers) out.m_layers.push_back({l.shape.Turned(degrees, pivot), l.paint});
    return out;
}

// Only outlined layers count, so a figure of Flat or Inset parts alone casts no shadow.
Shape Figure::Silhouette() const {
    Shape s;
    for (const Layer& l : m_layers)
        if (l.paint.outline) s = s | l.shape.Grow(l.paint.outlineWidth);
    return s;
}

void Figure::Draw(Canvas& canvas, bool shadow) const {
    if (shadow) {
        Shape sil = Silhouette();
        if (!sil.empty()) canvas.Shadow(sil);
    }
    for (const Layer& l : m_layers) canvas.Draw(l.shape, l.paint);
}

}  // namespace spritegen
