#pragma once
// Views of the physics contacts of their object. A trigger view sends
// "@trigger.enter", "@trigger.exit" and "@trigger.stay" with data [the other
// collider]; a collision view sends "@collision.enter", "@collision.exit" and
// "@collision.stay" with data [the collision]. Each only when its flag is set.
// The data points at engine records that are valid while the notification is
// delivered (engine::Collider*, const engine::Collision*).
#include "sdk/core/MVC/NotificationView.h"

namespace engine {
class Collider;
class Collision;
}  // namespace engine

namespace Ostrel::Core::MVC {

class ColliderView : public NotificationView<> {
public:
    bool enter = true;
    bool exit = true;
    bool stay = false;

    /// The collider on this object, found on first use.
    engine::Collider* collider();

protected:
    static void ReflectFlags(auto& t) {
        t.template Inherit<NotificationView<>>();
        t.Field("enter", &ColliderView::enter);
        t.Field("exit", &ColliderView::exit);
        t.Field("stay", &ColliderView::stay);
    }

private:
    engine::Ref<engine::Collider> m_collider;
};

class TriggerView : public ColliderView {
public:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<TriggerView>& t) { ReflectFlags(t); }
};

class CollisionView : public ColliderView {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    static void Reflect(engine::TypeBuilder<CollisionView>& t) { ReflectFlags(t); }
};

}  // namespace Ostrel::Core::MVC
