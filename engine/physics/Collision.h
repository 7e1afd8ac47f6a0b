#pragma once
// A solid contact as seen from one of the two objects.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <array>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // from the other collider towards this one
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

class Collision {
public:
    /// The other collider, its body and object.
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Vector3 relativeVelocity{0, 0, 0};  // this body's velocity minus the other's
    std::array<ContactPoint, 4> contacts{};
    int contactCount = 0;

    GameObject* gameObject() const;
    Transform* transform() const;
    const ContactPoint& GetContact(int index) const { return contacts[size_t(index < 0 ? 0 : index > 3 ? 3 : index)]; }
};

}  // namespace engine
