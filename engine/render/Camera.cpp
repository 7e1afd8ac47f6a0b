/*
 * Answers where a camera draws and how points map between world, screen and viewport. Each
 * conversion takes a fresh ViewSetup from the transform and the public fields and hands it to
 * Projection, so a changed field counts from the next call without any update step. Enabling a
 * camera puts it in RenderRegistry, which is the list the static lookups read. Reflect lists the
 * fields under their serialized names.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/AssetCodecs.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Screen.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace engine {

Camera* Camera::main() {
    for (Camera* c : RenderRegistry::cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

// Returned by value, so the caller may enable or disable cameras while walking the list.
std::vector<Camera*> Camera::allCameras() { return RenderRegistry::cameras(); }
int Camera::allCamerasCount() { return int(RenderRegistry::cameras().size()); }

// Clamps the edges, not the size, so a viewport that sticks out is cut off. On a target 800 wide,
// x 0.5 with width 1 gives edges 0.5 and 1, hence 400 pixels starting at 400. One wholly outside
// ends up with size 0, never negative.
Rect Camera::pixelRect() const {
    float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    Rect r = rect;
    float x0 = Mathf::Clamp01(r.xMin()), y0 = Mathf::Clamp01(r.yMin());
    float x1 = Mathf::Clamp01(r.xMax()), y1 = Mathf::Clamp01(r.yMax());
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    // An empty viewport gives 1 instead of a division by zero.
    return p.height > 0 ? p.width / p.height : 1.0f;
}

ViewSetup Camera::viewSetup() const {
    ViewSetup v;
    v.position = transform()->position();
    v.rotation = transform()->rotation();
    v.orthographic = orthographic;
    v.fieldOfView = fieldOfView;
    v.orthographicSize = orthographicSize;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.pixelRect = pixelRect();
    return v;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const { return Projection::WorldToScreen(viewSetup(), w); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return Projection::ScreenToWorld(viewSetup(), s); }
Vector3 Camera::WorldToViewportPoint(const Vector3& w) const { return Projection::WorldToViewport(viewSetup(), w); }
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const { return Projection::ViewportToWorld(viewSetup(), v); }
Matrix4x4 Camera::worldToCameraMatrix() const { return Projection::View(viewSetup()); }
Matrix4x4 Camera::projectionMatrix() const { return Projection::Proj(viewSetup()); }

// Unprojects the same pixel at two depths, 0.3 and 1.3 with the default near plane, and aims from
// the first to the second. This needs no separate case for orthographic cameras. The ray starts at
// the near depth, and the z passed in is ignored.
Ray Camera::ScreenPointToRay(const Vector3& s) const {
    ViewSetup v = viewSetup();
    Vector3 nearPoint = Projection::ScreenToWorld(v, {s.x, s.y, v.nearClip});
    Vector3 farPoint = Projection::ScreenToWorld(v, {s.x, s.y, v.nearClip + 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    Rect p = pixelRect();
    // Viewport coordinates are relative to the camera's own rectangle. With x 400 and width 400, a
    // viewport x of 0.5 becomes pixel 600. The z can be 0 because ScreenPointToRay does not read
    // it.
    return ScreenPointToRay({p.x + vp.x * p.width, p.y + vp.y * p.height, 0});
}

// Removes the camera here too, so the registry keeps no pointer to a destroyed one even if
// OnDisable never ran. After a normal disable this is a second removal, which Remove has to
// tolerate.
Camera::~Camera() { RenderRegistry::Remove(this); }
void Camera::OnEnable() { RenderRegistry::Add(this); }
void Camera::OnDisable() { RenderRegistry::Remove(this); }

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
    // The rectangle travels as a Vector4 in the order x, y, width, height, so (0.5, 0, 0.5, 1) is
    // the right half. Getter and setter must keep the same order.
    t.Property<Vector4>(
        "rect", [](const Camera& c) { return Vector4(c.rect.x, c.rect.y, c.rect.width, c.rect.height); },
        [](Camera& c, const Vector4& v) { c.rect = {v.x, v.y, v.z, v.w}; });
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("layerCullDistances", &Camera::layerCullDistances);
    t.Field("layerCullSpherical", &Camera::layerCullSpherical);
    // Goes through the RenderTexture codec declared in AssetCodecs.h, which is why that header is
    // included.
    t.Field("targetTexture", &Camera::targetTexture);  // { "width", "height" }: the camera's own target
}

}  // namespace engine
