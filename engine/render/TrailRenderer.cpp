/*
 * Records where an object has been and draws the path as a ribbon turned towards the camera.
 * LateUpdate calls Record, which expires points at the front of m_points and adds or moves the
 * head at the back, so the points run from oldest to newest. CollectDraws rebuilds the ribbon from
 * them for the given view, because its sides depend on the camera position.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

void TrailRenderer::SetTime(float seconds) {
    // A NaN lifetime would make each age comparison in Record false, so points would never expire;
    // non-finite values leave the old time in place.
    if (!std::isfinite(seconds)) return;
    m_time = seconds;
    if (m_time <= 0) m_points.clear();
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= int(m_points.size())) return Vector3(0);
    return m_points[size_t(index)].position;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // Old points would otherwise be joined to the new position by one long strip after the object
    // moved while disabled.
    m_points.clear();
}

// Expiry only has to look at the front, since points are stored in order of birth. A lifetime of
// zero or less empties the trail.
void TrailRenderer::Record(float now) {
    while (!m_points.empty() && (m_time <= 0 || now - m_points.front().born > m_time)) m_points.pop_front();
    // Expiry has already run at this point, so a trail that stops emitting still shrinks away.
    if (!emitting || m_time <= 0) return;
    Vector3 p = transform()->position();
    // The last point is a moving head, so the distance is taken from the one before it. With a
    // minimum of 1 and a point laid at 0, a position of 0.9 moves the head there; 1.2 then adds a
    // new head and leaves 0.9 as a laid point.
    if (m_points.size() >= 2 && glm::distance(m_points[m_points.size() - 2].position, p) < minVertexDistance) {
        m_points.back() = {p, now};  // the head follows the object between laid points
    } else if (m_points.empty() || glm::distance(m_points.back().position, p) > 0.0f) {
        // Reached only when the position differs from the last one, so an object at rest adds no
        // segments of zero length.
        m_points.push_back({p, now});
    }
}

void TrailRenderer::LateUpdate() { Record(Time::time()); }

Bounds TrailRenderer::bounds() const {
    if (m_points.empty()) return Bounds(transform()->position(), Vector3(0));
    Bounds b(m_points.front().position, Vector3(0));
    for (const auto& p : m_points) b.Encapsulate(p.position);
    // Half the wider end is added on every axis, because the ribbon may turn its width in any
    // direction.
    b.extents += Vector3(std::max(startWidth, endWidth) * 0.5f);
    return b;
}

void TrailRenderer::CollectDraws(const RenderView& view, RenderQueue& queue) {
    // A segment needs two points, and the direction of the last point below relies on one before
    // it.
    if (m_points.size() < 2) return;
    m_ribbon.vertices.clear();
    m_ribbon.normals.clear();
    m_ribbon.uv.clear();
    m_ribbon.colors.clear();
    m_ribbon.triangles.clear();
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i) {
        // i = 0 is the oldest point (tail); the last is the head.
        float t = n > 1 ? float(n - 1 - i) / float(n - 1) : 0.0f;  // 0 at the head
        const Vector3& p = m_points[i].position;
        // The head has no next point, so it reuses the direction of the segment leading to it.
        Vector3 along = i + 1 < n ? m_points[i + 1].position - p : p - m_points[i - 1].position;
        // The cross product is perpendicular to both the path and the line of sight, which turns
        // the flat side to the camera. It vanishes when the path points straight at the camera,
        // and the view's right axis then takes over.
        Vector3 side = glm::cross(along, p - view.position);
        side = Vec3::Magnitude(side) > 1e-6f ? Vec3::Normalized(side) : view.right;
        float w = Mathf::Lerp(startWidth, endWidth, t) * 0.5f;
        Color c = engine::Lerp(startColor, endColor, t);
        m_ribbon.vertices.push_back(p - side * w);
        m_ribbon.vertices.push_back(p + side * w);
        m_ribbon.normals.push_back(-view.forward);
        m_ribbon.normals.push_back(-view.forward);
        m_ribbon.uv.push_back({1 - t, 0});
        m_ribbon.uv.push_back({1 - t, 1});
        m_ribbon.colors.push_back(c);
        m_ribbon.colors.push_back(c);
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1, so the first segment uses triangles 0, 1, 3 and
            // 0, 3, 2.
            uint32_t a = uint32_t(2 * i);
            for (uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) m_ribbon.triangles.push_back(k);
        }
    }
    m_ribbon.MarkChanged();
    DrawItem item;
    item.mesh = &m_ribbon;
    ResolveLook(item.color, item.texture, item.shading);
    if (!hasSharedMaterial()) item.shading = ShadingModel::UnlitTransparent;
    item.doubleSided = true;
    item.sortingOrder = sortingOrder;
    item.distance = glm::distance(view.position, bounds().center);
    queue.Add(item);
}

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Inherit<Renderer>();
    // Goes through SetTime so that reflected values get the same finite check and clearing.
    t.Property<float>("time", [](const TrailRenderer& r) { return r.m_time; },
                      [](TrailRenderer& r, float v) { r.SetTime(v); });
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Operation("Clear", &TrailRenderer::Clear);
}

}  // namespace engine
