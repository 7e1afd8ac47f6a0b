/*
 * Builds signed-distance shapes as closures: a primitive captures its measurements, and an
 * operator captures copies of its operands and combines their distances. Nothing is drawn or
 * sampled here; the work happens when the finished shape is called with a point, and it grows with
 * the number of parts nested inside. Because operands are copied, a result stays valid after they
 * are gone. Moving, turning and scaling are done by applying the opposite change to the sampled
 * point.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>

namespace spritegen {

namespace {
constexpr float kPi = 3.14159265358979f;
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
// Vectors shorter than 1e-6 become zero instead of being divided by almost nothing.
Vec2 Normalize(Vec2 a) {
    float l = Length(a);
    return l > 1e-6f ? a * (1.0f / l) : Vec2{0, 0};
}
// With y down a positive angle turns clockwise on screen: (1, 0) turned by 90 gives (0, 1), which
// points down.
Vec2 Rotate(Vec2 p, float degrees) {
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// An empty operand returns the other one unchanged, so loops can start from an empty Shape and add
// parts without an extra layer of calls.
Shape Shape::operator|(const Shape& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    Shape a = *this, b = o;
    return Shape([a, b](Vec2 p) { return std::min(a(p), b(p)); });
}
// There is no shortcut for empty operands: an empty shape reads as 1e9, the larger value wins, and
// the result covers nothing.
Shape Shape::operator&(const Shape& o) const {
    Shape a = *this, b = o;
    return Shape([a, b](Vec2 p) { return std::max(a(p), b(p)); });
}
// Negating o swaps its inside and outside, so the larger value is negative only within this shape
// and outside o.
Shape Shape::operator-(const Shape& o) const {
    if (o.empty()) return *this;
    Shape a = *this, b = o;
    return Shape([a, b](Vec2 p) { return std::max(a(p), -b(p)); });
}
Shape Shape::Grow(float amount) const {
    Shape a = *this;
    return Shape([a, amount](Vec2 p) { return a(p) - amount; });
}
// The band is centred on the edge: a width of 4 covers distances from -2 to 2, half inside the old
// shape and half outside.
Shape Shape::Outline(float width) const {
    Shape a = *this;
    return Shape([a, width](Vec2 p) { return std::fabs(a(p)) - width * 0.5f; });
}
Shape Shape::Moved(Vec2 offset) const {
    Shape a = *this;
    return Shape([a, offset](Vec2 p) { return a(p - offset); });
}
Shape Shape::Turned(float degrees, Vec2 pivot) const {
    Shape a = *this;
    return Shape([a, degrees, pivot](Vec2 p) { return a(Rotate(p - pivot, -degrees) + pivot); });
}
// Multiplying the result by the factor turns it back into real units; without that, a doubled
// shape would report half its distances and get blurred edges. The factor must be positive.
Shape Shape::Scaled(float factor, Vec2 pivot) const {
    Shape a = *this;
    return Shape([a, factor, pivot](Vec2 p) { return a((p - pivot) * (1.0f / factor) + pivot) * factor; });
}
Shape Shape::MirroredX(float axisX) const {
    Shape a = *this;
    return Shape([a, axisX](Vec2 p) { return a({2 * axisX - p.x, p.y}); });
}
Shape Shape::Symmetric(float axisX) const { return *this | MirroredX(axisX); }

Shape Circle(Vec2 c, float r) {
    return Shape([c, r](Vec2 p) { return Length(p - c) - r; });
}

Shape Ellipse(Vec2 c, Vec2 r) {
    // Scaled-circle distance: exact on the axes, close enough near the edge.
    return Shape([c, r](Vec2 p) {
        // The ratio k is 1 on the rim, so the sign is right on both sides. Both radii must be
        // non-zero.
        Vec2 q = p - c;
        float k = Length({q.x / r.x, q.y / r.y});
        return (k - 1.0f) * std::min(r.x, r.y);
    });
}

Shape Box(Vec2 c, Vec2 h, float radius) {
    return Shape([c, h, radius](Vec2 p) {
        // Folds the point into one corner and pulls the box in by the radius, which is subtracted
        // again at the end. Rounding thus leaves the outer size alone: half size 10 with radius 2
        // still ends at 10.
        Vec2 q{std::fabs(p.x - c.x) - h.x + radius, std::fabs(p.y - c.y) - h.y + radius};
        Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    });
}

Shape BoxFromTo(Vec2 a, Vec2 b, float radius) {
    Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return Box((lo + hi) * 0.5f, (hi - lo) * 0.5f, radius);
}

Shape Capsule(Vec2 a, Vec2 b, float r) {
    return Shape([a, b, r](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        float den = Dot(ba, ba);
        // Position of the nearest point along the segment, from 0 at a to 1 at b. When both ends
        // coincide it stays 0, which yields a circle.
        float h = den > 1e-9f ? Clamp01(Dot(pa, ba) / den) : 0.0f;
        return Length(pa - ba * h) - r;
    });
}

Shape TaperedCapsule(Vec2 a, Vec2 b, float ra, float rb) {
    // Radius interpolated along the nearest point: slightly inexact on steep
    // tapers, which only shifts the edge by a fraction of a unit.
    return Shape([a, b, ra, rb](Vec2 p) {
        Vec2 pa = p - a, ba = b - a;
        float den = Dot(ba, ba);
        float h = den > 1e-9f ? Clamp01(Dot(pa, ba) / den) : 0.0f;
        return Length(pa - ba * h) - (ra + (rb - ra) * h);
    });
}

Shape Polygon(std::vector<Vec2> v) {
    return Shape([v](Vec2 p) {
        const size_t n = v.size();
        // Fewer than three points enclose nothing, so the point counts as far outside.
        if (n < 3) return 1e9f;
        float d = Dot(p - v[0], p - v[0]);
        float s = 1.0f;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            Vec2 e = v[j] - v[i];
            Vec2 w = p - v[i];
            float den = Dot(e, e);
            float h = den > 1e-9f ? Clamp01(Dot(w, e) / den) : 0.0f;
            Vec2 b = w - e * h;
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            // The sign flips for each edge that a horizontal ray from the point crosses; an odd
            // count means inside. Either winding order works.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    });
}

Shape Ring(Vec2 c, float r, float w) { return Circle(c, r).Outline(w); }

Shape Arc(Vec2 c, float r, float w, float from, float to) {
    // Ring limited to an angular sector; the ends are rounded like a brush stroke.
    float a0 = from * kPi / 180.0f, a1 = to * kPi / 180.0f;
    Vec2 e0 = c + Vec2{std::cos(a0), std::sin(a0)} * r;
    Vec2 e1 = c + Vec2{std::cos(a1), std::sin(a1)} * r;
    return Shape([c, r, w, a0, a1, e0, e1](Vec2 p) {
        Vec2 q = p - c;
        float ang = std::atan2(q.y, q.x);
        float span = a1 - a0;
        // Adding two full turns keeps the value positive before fmod. For an arc from 285 to 345
        // degrees, a point at -60 gives 375, hence 15, which lies in the span of 60. The start
        // must not exceed the end.
        float rel = std::fmod(ang - a0 + 4 * kPi, 2 * kPi);
        if (rel <= span) return std::fabs(Length(q) - r) - w * 0.5f;
        return std::min(Length(p - e0), Length(p - e1)) - w * 0.5f;
    });
}

// Tips and notches alternate, so five points make ten corners 36 degrees apart. The default
// rotation of -90 puts the first tip at the top.
Shape Star(Vec2 c, float outer, float inner, int points, float rot) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = (rot + 180.0f * i / points) * kPi / 180.0f;
        float r = (i % 2 == 0) ? outer : inner;
        v.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return Polygon(v);
}

Shape RegularPolygon(Vec2 c, float r, int sides, float rot) {
    std::vector<Vec2> v;
    for (int i = 0; i < sides; ++i) {
        float a = (rot + 360.0f * i / sides) * kPi / 180.0f;
        v.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return Polygon(v);
}

// The normal is scaled to unit length so that the result is a true distance.
Shape HalfPlane(Vec2 point, Vec2 normal) {
    Vec2 n = Normalize(normal);
    return Shape([point, n](Vec2 p) { return Dot(p - point, n); });
}

Shape Heart(Vec2 c, float s) {
    // Two lobes and a point: reads as a heart at every size.
    float r = s * 0.30f;
    Shape lobes = Circle(c + Vec2{-s * 0.24f, -s * 0.12f}, r) | Circle(c + Vec2{s * 0.24f, -s * 0.12f}, r);
    Shape point = Polygon({c + Vec2{-s * 0.52f, -s * 0.02f}, c + Vec2{s * 0.52f, -s * 0.02f}, c + Vec2{0, s * 0.50f}});
    return lobes | point;
}

}  // namespace spritegen
