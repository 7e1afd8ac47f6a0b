/*
 * Forwards physics callbacks as notifications, each gated by a flag from the shared base class.
 * Trigger callbacks pass on the other collider, collision callbacks the address of the collision
 * record.
 */
#include "sdk/core/MVC/Views/ColliderViews.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace Ostrel::Core::MVC {

engine::Collider* ColliderView::collider() {
    // The lookup runs again on each call while the cached reference is empty, so an object without
    // a collider yields null and is searched every time.
    if (!m_collider) m_collider = GetComponent<engine::Collider>();
    return m_collider.get();
}

void TriggerView::OnTriggerEnter(engine::Collider* other) {
    if (enter) NotifySuffix("@trigger.enter", other);
}
void TriggerView::OnTriggerStay(engine::Collider* other) {
    if (stay) NotifySuffix("@trigger.stay", other);
}
void TriggerView::OnTriggerExit(engine::Collider* other) {
    if (exit) NotifySuffix("@trigger.exit", other);
}

void CollisionView::OnCollisionEnter(const engine::Collision& collision) {
    if (enter) NotifySuffix("@collision.enter", &collision);
}
void CollisionView::OnCollisionStay(const engine::Collision& collision) {
    if (stay) NotifySuffix("@collision.stay", &collision);
}
void CollisionView::OnCollisionExit(const engine::Collision& collision) {
    if (exit) NotifySuffix("@collision.exit", &collision);
}

}  // namespace Ostrel::Core::MVC
