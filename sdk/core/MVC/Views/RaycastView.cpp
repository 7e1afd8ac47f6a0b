/*
 * Polls the pointer ray once per frame and derives enter, leave, press and click notifications by
 * comparing the result with the stored over and down flags. The hover state is updated first
 * because the press test depends on it.
 */
#include "sdk/core/MVC/Views/RaycastView.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace Ostrel::Core::MVC {

void RaycastView::Awake() {
    // The collider set is fixed here; colliders added below the view later are not tested.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) m_colliders.emplace_back(c);
}

bool RaycastView::RayHits() const {
    const engine::Camera* camera = view ? view.get() : engine::Camera::main();
    // Without a camera or colliders this counts as a miss, so Update ends a running hover and
    // press.
    if (!camera || m_colliders.empty()) return false;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
    // Only this view's colliders count, whatever lies in front of them.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(ray.origin, ray.direction, kMaxDistance, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Collide)) {
        const engine::Collider* hitCollider = hit.collider.get();
        if (std::any_of(m_colliders.begin(), m_colliders.end(),
                        [hitCollider](const engine::Ref<engine::Collider>& c) { return c.get() == hitCollider; }))
            return true;
    }
    return false;
}

void RaycastView::Update() {
    const bool hits = RayHits();
    if (hits && !over) {
        over = true;
        NotifySuffix("@over");
    } else if (!hits && over) {
        over = false;
        NotifySuffix("@out");
    }

    // Requiring over means that sliding off ends the press even with the button held, and sliding
    // on with it held starts one.
    const bool pressed = over && (engine::Input::GetMouseButton(0) || engine::Input::touchCount() == 1);
    if (pressed && !down) {
        down = true;
        hold = 0.0f;
        NotifySuffix("@down");
        NotifySuffix("@hold");
    } else if (pressed) {
        hold += engine::Time::unscaledDeltaTime();
        NotifySuffix("@hold");
    } else if (down) {
        down = false;
        NotifySuffix("@up");
        // Leaving while pressed gives "@out" and "@up" without a click.
        if (hits) NotifySuffix("@click");
    }
}

}  // namespace Ostrel::Core::MVC
