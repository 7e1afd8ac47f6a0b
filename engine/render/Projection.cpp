/*
 * Builds view and projection matrices from a camera setup, converts points between world, viewport
 * (0 to 1 across the view) and screen pixels, and tests bounding spheres for culling. Screen
 * conversions go through viewport space, with z holding depth along the view direction in world
 * units, so a point can be converted back. World to viewport uses the matrices while the way back
 * uses trigonometry, so both must limit the field of view alike.
 */
#include "engine/render/Projection.h"

namespace engine::Projection {

Matrix4x4 View(const ViewSetup& v) {
    Matrix4x4 world = glm::translate(Matrix4x4(1.0f), v.position) * glm::mat4_cast(v.rotation);
    return glm::inverse(world);
}

Matrix4x4 Proj(const ViewSetup& v) {
    const float nearClip = std::max(v.nearClip, 1e-4f);
    const float farClip = std::max(v.farClip, nearClip + 1e-3f);
    if (v.orthographic) {
        float h = v.orthographicSize, w = h * v.aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    float fov = Mathf::Clamp(v.fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad;
    return glm::perspectiveLH_NO(fov, std::max(v.aspect(), 1e-4f), nearClip, farClip);
}

Vector3 WorldToViewport(const ViewSetup& v, const Vector3& world) {
    Vector4 clip = Proj(v) * View(v) * Vector4(world, 1.0f);
    float depth = glm::dot(world - v.position, v.forward());
    // Near the camera plane w approaches zero, so it is replaced to avoid dividing by it. Points
    // behind a perspective camera keep their negative w and come out mirrored; their negative
    // depth tells them apart.
    float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, depth};
}

Vector3 WorldToScreen(const ViewSetup& v, const Vector3& world) {
    Vector3 vp = WorldToViewport(v, world);
    return {v.pixelRect.x + vp.x * v.pixelRect.width, v.pixelRect.y + vp.y * v.pixelRect.height, vp.z};
}

Vector3 ViewportToWorld(const ViewSetup& v, const Vector3& vp) {
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f, z = vp.z;
    Vector3 local;
    if (v.orthographic) {
        local = {nx * v.orthographicSize * v.aspect(), ny * v.orthographicSize, z};
    } else {
        // Half the view height at depth 1: 60 degrees gives about 0.577, so the top edge at depth
        // 10 lies 5.77 units up.
        float t = std::tan(Mathf::Clamp(v.fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        local = {nx * t * v.aspect() * z, ny * t * z, z};
    }
    return v.position + v.rotation * local;
}

Vector3 ScreenToWorld(const ViewSetup& v, const Vector3& s) {
    float w = v.pixelRect.width > 0 ? v.pixelRect.width : 1.0f, h = v.pixelRect.height > 0 ? v.pixelRect.height : 1.0f;
    return ViewportToWorld(v, {(s.x - v.pixelRect.x) / w, (s.y - v.pixelRect.y) / h, s.z});
}

std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& m) {
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    std::array<Vector4, 6> p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& plane : p) {
        // Dividing by the normal's length makes plane results true distances, which
        // SphereInFrustum compares with a radius.
        float len = glm::length(Vector3(plane));
        if (len > 0) plane /= len;
    }
    return p;
}

bool SphereInFrustum(const std::array<Vector4, 6>& planes, const Vector3& c, float radius) {
    for (const auto& p : planes)
        if (glm::dot(Vector3(p), c) + p.w < -radius) return false;
    return true;
}

bool PassesLayerDistance(const std::array<float, 32>& distances, bool spherical, int layer, const Vector3& camPos,
                         const Vector3& camForward, const Vector3& center, float farClip, float radius) {
    if (layer < 0 || layer >= 32) return true;
    float limit = distances[size_t(layer)];
    if (!(limit > 0)) return true;  // 0 (or nonsense): the far clipping plane applies
    limit = std::min(limit, farClip);
    float d = spherical ? glm::distance(center, camPos) : glm::dot(center - camPos, camForward);
    // With a limit of 50, a centre 55 away and radius 10 passes, since 45 <= 50.
    return d - std::max(0.0f, radius) <= limit;
}

}  // namespace engine::Projection
