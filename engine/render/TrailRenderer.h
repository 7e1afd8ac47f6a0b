#pragma once
// A ribbon left behind a moving object: points recorded as it moves, each fading
// out `time` seconds after it was laid down, drawn as a camera-facing strip whose
// width and colour blend from the head to the tail. A time of zero or below
// (the game sets -1) drops every point, so the trail starts empty again.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <deque>

namespace engine {

class TrailRenderer : public Renderer {
public:
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    float time() const { return m_time; }
    void SetTime(float seconds);
    void Clear() { m_points.clear(); }
    int positionCount() const { return int(m_points.size()); }
    Vector3 GetPosition(int index) const;

    /// Records the object's position (LateUpdate calls it each frame).
    void Record(float now);

    void OnEnable() override;
    void LateUpdate() override;
    Bounds bounds() const override;
    void CollectDraws(const RenderView& view, RenderQueue& queue) override;
    static void Reflect(TypeBuilder<TrailRenderer>& t);

private:
    struct Point {
        Vector3 position;
        float born;
    };
    float m_time = 5.0f;
    std::deque<Point> m_points;
    Mesh m_ribbon;
};

}  // namespace engine
