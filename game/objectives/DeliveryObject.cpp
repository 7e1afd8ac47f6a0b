/*
 * Start finds the destination, adds the trigger box and picks the package up at once, so carrying
 * begins without a touch. While m_havePackage is set, Update moves the object along with the
 * player and turns the arrow towards the way point. Clearing that flag through the reflected
 * property stops both and lets the player's touch call PickUp again. The free functions for the
 * arrow, the destination and the trigger box also serve StealTarget.
 */
#include "game/objectives/DeliveryObject.h"

#include "game/objectives/DeliveryTarget.h"
#include "player/PlayerController.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void PointArrowAt(engine::GameObject* pointer, engine::GameObject* wayPoint) {
    if (!pointer || !wayPoint) return;
    engine::Transform* arrow = pointer->transform();
    const engine::Vector3 from = arrow->position();
    const engine::Vector3 goal = wayPoint->transform()->position();
    // The height difference is dropped so the arrow stays level: from (0, 5, 0) to (3, 1, 4) the
    // direction is (3, 0, 4).
    engine::Vector3 flat{goal.x - from.x, 0, goal.z - from.z};
    // Within 0.0001 units on the ground there is no usable direction, so the arrow keeps its last
    // rotation.
    if (engine::Vec3::SqrMagnitude(flat) < 1e-8f) return;
    // The tilt is the right-hand factor, so it turns about the arrow's own x axis whatever the
    // heading.
    arrow->SetRotation(engine::Quat::LookRotation(flat) * engine::Quat::AngleAxis(-10.0f, engine::Vector3{1, 0, 0}));
}

engine::GameObject* FindDeliveryWayPoint(const engine::Component* asking) {
    DeliveryTarget* target = engine::FindObjectOfType<DeliveryTarget>(true);
    if (!target) {
        engine::Debug::LogError(asking->typeName(), " '", asking->gameObject()->name(),
                                "': the scene has no DeliveryTarget to bring it to");
        return nullptr;
    }
    return target->gameObject();
}

void AddBoxTrigger(engine::GameObject* object) {
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
}

void DeliveryObject::Start() {
    if (targetPointer) {
        targetPointer->SetActive(false);
        m_startHeight = targetPointer->transform()->position().y;
    }
    m_havePackage = false;
    m_wayPoint = FindDeliveryWayPoint(this);
    AddBoxTrigger(gameObject());
    PickUp();
}

void DeliveryObject::PickUp() {
    m_havePackage = true;
    if (targetPointer) {
        targetPointer->transform()->SetLocalRotation(engine::Quaternion{1, 0, 0, 0});
        targetPointer->SetActive(true);
    }
}

void DeliveryObject::Update() {
    PlayerController* player = PlayerController::instance();
    if (player && player->gameObject()->activeInHierarchy() && m_havePackage) {
        engine::Transform* p = player->transform();
        // A player at the origin facing (0, 0, 1) holds the package at (0, 2.5, 2). An absent or
        // inactive player leaves it where it was.
        transform()->SetPosition(p->position() + engine::Vector3{0, 2.5f, 0} + p->forward() * 2.0f);
    }
    if (targetPointer && m_havePackage) PointArrowAt(targetPointer.get(), m_wayPoint.get());
}

void DeliveryObject::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag("Player") && !m_havePackage) PickUp();
}

void DeliveryObject::Reflect(engine::TypeBuilder<DeliveryObject>& t) {
    t.Field("targetPointer", &DeliveryObject::targetPointer);
    t.Property<bool>("havePackage", [](const DeliveryObject& d) { return d.havePackage(); },
                     [](DeliveryObject& d, bool v) { d.m_havePackage = v; });
    t.Field("startHeight", &DeliveryObject::m_startHeight);
    t.Field("wayPoint", &DeliveryObject::m_wayPoint);
    t.Operation("PickUp", &DeliveryObject::PickUp);
}

}  // namespace saltmarrow
