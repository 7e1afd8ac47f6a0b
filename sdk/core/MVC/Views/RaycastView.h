#pragma once
// Pointer activity on 3D objects: each frame a ray from the camera (`view`, or
// the main camera) through the mouse position is tested against the colliders
// found below this view at creation, up to 1000 units. It sends "@over" when
// the ray starts hitting one and "@out" when it stops; while over, the primary
// mouse button or exactly one touch is a press: "@down" then "@hold" on the
// first pressed frame, "@hold" on later ones (`hold` grows by the unscaled
// frame time), and on the first frame no longer pressed "@up", followed by
// "@click" if the ray still hits.
#include "engine/render/Camera.h"
#include "sdk/core/MVC/NotificationView.h"

#include <vector>

namespace engine {
class Collider;
}  // namespace engine

namespace Ostrel::Core::MVC {

class RaycastView : public NotificationView<> {
public:
    static constexpr float kMaxDistance = 1000.0f;

    engine::Ref<engine::Camera> view;
    bool over = false;
    bool down = false;
    float hold = 0.0f;

    void Awake() override;
    void Update() override;
    /// Whether the pointer's ray hits one of the view's colliders now.
    bool RayHits() const;

    static void Reflect(engine::TypeBuilder<RaycastView>& t) {
        t.Inherit<NotificationView<>>();
        t.Field("view", &RaycastView::view);
    }

private:
    std::vector<engine::Ref<engine::Collider>> m_colliders;
};

}  // namespace Ostrel::Core::MVC
