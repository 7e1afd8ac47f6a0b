/*
 * Plain record of one contact of a character: its controller, the collider met, the point and
 * normal, and the move's direction and length, with lookups for body, object and transform.
 */
#pragma once
// A surface the character capsule met during Move.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Vector3 moveDirection{0, 0, 0};
    float moveLength = 0.0f;

    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace engine
