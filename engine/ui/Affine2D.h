#pragma once
// 2D affine map (2x2 linear part + translation) from a UI element's local plane to
// screen pixels. Overlay canvases are orthographic, so a 3D local rotation is
// flattened onto the screen plane: tilting an element about X or Y squashes it.
#include "engine/core/Math.h"

#include <optional>

namespace engine::ui {

struct Affine2D {
    // Columns of the linear part, then the translation: p' = a*p.x + b*p.y + t.
    Vector2 a{1, 0};
    Vector2 b{0, 1};
    Vector2 t{0, 0};

    static Affine2D Identity() { return {}; }
    static Affine2D Translation(Vector2 offset) { return {{1, 0}, {0, 1}, offset}; }
    static Affine2D Scale(float s) { return {{s, 0}, {0, s}, {0, 0}}; }
    /// Translation, then rotation and per-axis scale as a Transform would apply them.
    static Affine2D FromTRS(Vector2 translation, const Quaternion& rotation, const Vector3& scale);

    Vector2 Apply(Vector2 p) const { return a * p.x + b * p.y + t; }
    Vector2 ApplyVector(Vector2 v) const { return a * v.x + b * v.y; }
    /// this ∘ other: first `other`, then this.
    Affine2D operator*(const Affine2D& other) const;
    float Determinant() const { return a.x * b.y - b.x * a.y; }
    /// None when the map squashes the plane to a line (an element turned edge-on).
    std::optional<Affine2D> Inverse() const;
    /// True when the map keeps axes axis-aligned (no rotation or shear), so rect maths can skip it.
    bool IsAxisAligned() const { return a.y == 0 && b.x == 0; }
};

}  // namespace engine::ui
