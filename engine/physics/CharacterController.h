#pragma once
// The kinematic character capsule: moved by Move(displacement), it slides along
// walls, climbs steps and slopes under the limit, rides what it stands on and
// reports where it touched. Upright always; the object's scale is not applied.
#include "engine/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
public:
    float height = 2.0f;
    float radius = 0.5f;
    Vector3 center{0, 0, 0};
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;
    /// Off: other bodies pass through the capsule (triggers and rays still see
    /// it), while the capsule itself still collides as it moves.
    bool detectCollisions = true;

    /// Moves by `motion` (world units), returns the CollisionFlags of the move and
    /// calls OnControllerColliderHit on this object for each surface met.
    CollisionFlags Move(const Vector3& motion);
    /// Moves at `speed` (units per second) with gravity; returns isGrounded.
    bool SimpleMove(const Vector3& speed);
    bool isGrounded() const;
    CollisionFlags collisionFlags() const;
    /// Speed of the last move.
    Vector3 velocity() const { return m_velocity; }

    static void Reflect(TypeBuilder<CharacterController>& t);

protected:
    PhysicsShape BuildShape(const Vector3&) const override { return {}; }
    bool IsCharacter() const override { return true; }

private:
    friend class PhysicsSystem;
    CharacterDesc Desc() const;
    void SyncDesc();
    Vector3 m_velocity{0, 0, 0};
    Vector3 m_lastPosition{0, 0, 0};
    float m_simpleMoveFall = 0.0f;
};

}  // namespace engine
