/*
 * Paints shapes in software onto an 8-bit RGBA buffer that starts out opaque white. The shape
 * methods clip their loops to the canvas, work out how much of a pixel they cover or whether it
 * lies inside, and hand the result to Blend, which writes it over what is already there. Call
 * order is therefore paint order: a background has to come before the shapes that stand on it.
 */
#include "Drawing.h"

#include <algorithm>
#include <cmath>

namespace promogen {

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Canvas::Canvas(int width, int height) : m_w(width), m_h(height), m_px(static_cast<size_t>(width) * height * 4, 255) {}

// Source-over mixing, old * (1 - a) + new * a: black at a = 0.25 over white gives 0.75, stored as
// 191. Pixels off the canvas are dropped here.
void Canvas::Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || a <= 0) return;
    a = std::min(a, 1.0f);
    std::uint8_t* p = &m_px[(static_cast<size_t>(y) * m_w + x) * 4];
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        float v = p[i] / 255.0f * (1 - a) + src[i] * a;
        p[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    p[3] = 255;
}

void Canvas::VerticalGradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) Blend(x, y, Mix(top, bottom, static_cast<float>(y) / (m_h - 1)), 1.0f);
}

void Canvas::Disc(float cx, float cy, float radius, Rgb color, float alpha) {
    for (int y = std::max(0, int(cy - radius - 2)); y < std::min(m_h, int(cy + radius + 2)); ++y)
        for (int x = std::max(0, int(cx - radius - 2)); x < std::min(m_w, int(cx + radius + 2)); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage fades over one pixel at the rim: with radius 10, a pixel centre at distance
            // 9.5 gets 1, at 10 gets 0.5 and at 10.5 gets 0.
            Blend(x, y, color, alpha * std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
}

void Canvas::Wave(float base, float amplitude, float frequency, float phase, Rgb color, float alpha) {
    for (int x = 0; x < m_w; ++x) {
        float top = base + amplitude * std::sin(x * frequency + phase);
        // The first row is partly covered: a line at y = 10.3 gives row 10 a share of 0.7 and the
        // rows below it 1.
        for (int y = std::max(0, int(top)); y < m_h; ++y)
            Blend(x, y, color, alpha * std::clamp(y + 1 - top, 0.0f, 1.0f));
    }
}

void Canvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgb color, float alpha) {
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const float area = edge(x0, y0, x1, y1, x2, y2);
    // The weights below are divided by this signed area, which makes them positive inside for
    // either winding order; three points on one line would divide by zero.
    if (area == 0) return;
    int minX = std::max(0, int(std::min({x0, x1, x2}))), maxX = std::min(m_w - 1, int(std::max({x0, x1, x2})) + 1);
    int minY = std::max(0, int(std::min({y0, y1, y2}))), maxY = std::min(m_h - 1, int(std::max({y0, y1, y2})) + 1);
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float w0 = edge(x1, y1, x2, y2, px, py) / area, w1 = edge(x2, y2, x0, y0, px, py) / area,
                  w2 = edge(x0, y0, x1, y1, px, py) / area;
            if (w0 >= 0 && w1 >= 0 && w2 >= 0) Blend(x, y, color, alpha);
        }
}

void Canvas::Box(float x0, float y0, float x1, float y1, Rgb color, float alpha) {
    // Bounds are cut to whole pixels and the far side is exclusive: x0 = 2.7 and x1 = 5.2 fill
    // columns 2, 3 and 4.
    for (int y = std::max(0, int(y0)); y < std::min(m_h, int(y1)); ++y)
        for (int x = std::max(0, int(x0)); x < std::min(m_w, int(x1)); ++x) Blend(x, y, color, alpha);
}

}  // namespace promogen
