/*
 * Builds, chains and inverts the 2D maps that carry UI points to the screen.
 */
#include "engine/ui/Affine2D.h"

namespace engine::ui {

// Dropping z does the flattening: a 60 degree turn about Y at scale 1 leaves `a` = (0.5, 0), half
// the width.
Affine2D Affine2D::FromTRS(Vector2 translation, const Quaternion& rotation, const Vector3& scale) {
    Vector3 ax = rotation * Vector3(scale.x, 0, 0);
    Vector3 ay = rotation * Vector3(0, scale.y, 0);
    return {{ax.x, ax.y}, {ay.x, ay.y}, translation};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    // Columns are directions, so the translation must not touch them; `o.t` is a point and takes
    // the full map.
    return {ApplyVector(o.a), ApplyVector(o.b), Apply(o.t)};
}

std::optional<Affine2D> Affine2D::Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float inv = 1.0f / det;
    Affine2D r;
    r.a = Vector2(b.y, -a.y) * inv;
    r.b = Vector2(-b.x, a.x) * inv;
    // Undoes the translation in inverted axes: scale 2 with t = (10, 0) gives scale 0.5 with t =
    // (-5, 0), so 12 maps back to 1.
    r.t = -(r.a * t.x + r.b * t.y);
    return r;
}

}  // namespace engine::ui
