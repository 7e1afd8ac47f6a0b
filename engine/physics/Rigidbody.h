#pragma once
// A rigid body: dynamic bodies drive their transform, kinematic ones follow it.
// Colliders on the object and on its children (down to the next body) are
// compounded onto it. Settings are plain fields read at each fixed step;
// velocities and forces go to the simulation at once.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

class PhysicsSystem;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    /// Radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// A push away from `position`, fading to nothing at `radius`.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    /// Kinematic: moves there during the next step, pushing what is in the way.
    /// Dynamic: teleports there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    BodyHandle physicsHandle() const { return m_handle; }

    static void Reflect(TypeBuilder<Rigidbody>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    void ApplySettings(bool force);
    /// In the simulation now: not parked, nor waiting to come back at the next sync.
    bool InWorld() const { return m_handle.valid() && m_systemSlot >= 0 && !m_unparkPending; }
    /// Forces need the body itself: one waiting to come back comes back now.
    bool Ready();
    BodyHandle m_handle;
    bool m_unparkPending = false;
    // Velocities given before the body exists (scene files set fields before OnEnable).
    Vector3 m_pendingVelocity{0.0f}, m_pendingAngularVelocity{0.0f};
    RigidbodyDesc m_applied;
    PhysicsPose m_lastWritten;   // the pose the simulation last gave the transform
    bool m_hasMoveTarget = false;
    PhysicsPose m_moveTarget;
    int m_systemSlot = -1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CollisionDetectionMode, {engine::CollisionDetectionMode::Discrete, "Discrete"},
                  {engine::CollisionDetectionMode::Continuous, "Continuous"},
                  {engine::CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"},
                  {engine::CollisionDetectionMode::ContinuousSpeculative, "ContinuousSpeculative"})
