#pragma once
// A package the player carries to the destination, held in front of the
// player above its head, with an arrow that points the way.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class DeliveryObject : public engine::Component {
public:
    engine::Ref<engine::GameObject> targetPointer;

    bool havePackage() const { return m_havePackage; }
    engine::GameObject* wayPoint() const { return m_wayPoint.get(); }
    void PickUp();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<DeliveryObject>& t);

private:
    float m_startHeight = 0;
    bool m_havePackage = false;
    engine::Ref<engine::GameObject> m_wayPoint;
};

/// Turns a way-pointing arrow towards `wayPoint` at the arrow's own height, tilted
/// a little down so it reads from the follow camera.
void PointArrowAt(engine::GameObject* pointer, engine::GameObject* wayPoint);
/// The destination of the scene, or null (logged) when there is none.
engine::GameObject* FindDeliveryWayPoint(const engine::Component* asking);
/// Gives `object` a box trigger around its renderers (or a unit box).
void AddBoxTrigger(engine::GameObject* object);

}  // namespace saltmarrow
