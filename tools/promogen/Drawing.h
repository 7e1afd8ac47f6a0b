#pragma once
// A tiny RGBA canvas with the few shapes the promotion art needs.
#include <cstdint>
#include <vector>

namespace promogen {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return m_w; }
    int height() const { return m_h; }
    const std::vector<std::uint8_t>& pixels() const { return m_px; }  // top row first

    void VerticalGradient(Rgb top, Rgb bottom);
    /// Soft-edged filled disc.
    void Disc(float cx, float cy, float radius, Rgb color, float alpha = 1.0f);
    /// Everything below a sine wave line, y = base + amplitude * sin(x * frequency + phase).
    void Wave(float base, float amplitude, float frequency, float phase, Rgb color, float alpha = 1.0f);
    /// Filled triangle (a sail, a roof).
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgb color, float alpha = 1.0f);
    void Box(float x0, float y0, float x1, float y1, Rgb color, float alpha = 1.0f);

private:
    void Blend(int x, int y, Rgb c, float a);
    int m_w, m_h;
    std::vector<std::uint8_t> m_px;
};

}  // namespace promogen
