#pragma once
// Signed-distance shapes in a sprite's design space (100 units across its
// shorter side, y down). Negative inside, positive outside. Distances need only
// be exact near the edge: that is where coverage and outlines are taken.
#include <functional>
#include <vector>

namespace spritegen {

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator-() const { return {-x, -y}; }
};
float Dot(Vec2 a, Vec2 b);
float Length(Vec2 a);
Vec2 Normalize(Vec2 a);
Vec2 Rotate(Vec2 p, float degrees);

class Shape {
public:
    using Sdf = std::function<float(Vec2)>;
    Shape() = default;
    explicit Shape(Sdf sdf) : m_sdf(std::move(sdf)) {}
    float operator()(Vec2 p) const { return m_sdf ? m_sdf(p) : 1e9f; }
    bool empty() const { return !m_sdf; }

    Shape operator|(const Shape& o) const;  // union
    Shape operator&(const Shape& o) const;  // intersection
    Shape operator-(const Shape& o) const;  // this minus o
    /// Grown (positive) or shrunk (negative) by `amount`.
    Shape Grow(float amount) const;
    /// A band of `width` along the edge.
    Shape Outline(float width) const;
    Shape Moved(Vec2 offset) const;
    /// Turned by `degrees` (clockwise on screen) about `pivot`.
    Shape Turned(float degrees, Vec2 pivot) const;
    Shape Scaled(float factor, Vec2 pivot) const;
    Shape MirroredX(float axisX) const;
    /// Union with its mirror image about the vertical line x = axisX.
    Shape Symmetric(float axisX) const;

private:
    Sdf m_sdf;
};

Shape Circle(Vec2 center, float radius);
Shape Ellipse(Vec2 center, Vec2 radii);
/// Axis-aligned box from its centre and half size, corners rounded by `radius`.
Shape Box(Vec2 center, Vec2 halfSize, float radius = 0.0f);
/// Box between two corners.
Shape BoxFromTo(Vec2 min, Vec2 max, float radius = 0.0f);
Shape Capsule(Vec2 a, Vec2 b, float radius);
/// Capsule whose radius goes from ra at a to rb at b.
Shape TaperedCapsule(Vec2 a, Vec2 b, float ra, float rb);
/// Any simple polygon, points in order.
Shape Polygon(std::vector<Vec2> points);
Shape Ring(Vec2 center, float radius, float width);
/// Part of a ring between two angles (degrees, 0 = right, clockwise on screen).
Shape Arc(Vec2 center, float radius, float width, float fromDegrees, float toDegrees);
/// Regular star with `points` tips.
Shape Star(Vec2 center, float outer, float inner, int points, float rotationDegrees = -90.0f);
Shape RegularPolygon(Vec2 center, float radius, int sides, float rotationDegrees = -90.0f);
/// Half-plane on the side the normal points away from (inside where dot(p - point, normal) < 0).
Shape HalfPlane(Vec2 point, Vec2 normal);
Shape Heart(Vec2 center, float size);

}  // namespace spritegen
