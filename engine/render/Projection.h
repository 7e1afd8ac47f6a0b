#pragma once
// Camera maths without a scene: view and projection matrices for the left-handed
// world (the camera looks along its +Z), frustum planes, and the conversions
// between world, viewport and screen points. Camera uses these; tests check them.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

#include <array>

namespace engine {

struct ViewSetup {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool orthographic = false;
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Rect pixelRect{0, 0, 1280, 720};  // where on the target the view lands

    float aspect() const { return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1.0f; }
    Vector3 forward() const { return rotation * Vector3(0, 0, 1); }
};

namespace Projection {
Matrix4x4 View(const ViewSetup& v);
/// Maps the camera's +Z into the depth range; no mirroring, so clockwise stays clockwise.
Matrix4x4 Proj(const ViewSetup& v);
/// Screen point (pixels, bottom-left) with z = depth in world units in front of the camera.
Vector3 WorldToScreen(const ViewSetup& v, const Vector3& world);
Vector3 ScreenToWorld(const ViewSetup& v, const Vector3& screen);
Vector3 WorldToViewport(const ViewSetup& v, const Vector3& world);
Vector3 ViewportToWorld(const ViewSetup& v, const Vector3& viewport);

/// Six planes (a, b, c, d with the normal pointing inside) from a view-projection matrix.
std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& viewProjection);
bool SphereInFrustum(const std::array<Vector4, 6>& planes, const Vector3& center, float radius);

/// Per-layer cull distance test: distances[layer] > 0 replaces the far plane for
/// that layer; spherical measures straight-line distance, otherwise depth along
/// the view direction. Measured to the near side of the object's bounding sphere
/// (`objectRadius`), so a large object (a batch of many props) is not dropped while
/// part of it is still within the distance.
bool PassesLayerDistance(const std::array<float, 32>& distances, bool spherical, int layer, const Vector3& cameraPosition,
                         const Vector3& cameraForward, const Vector3& objectCenter, float farClip,
                         float objectRadius = 0);
}  // namespace Projection

}  // namespace engine
