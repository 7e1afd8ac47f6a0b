#pragma once
// The physics "server": rigid bodies, colliders, character capsules, queries and
// contact tracking over Bullet. Component fronts (Rigidbody, Collider, ...) are
// thin views of entries here; tools and benchmarks may drive it directly.
//
// Rules of the world:
//  - Solid colliders attached to a body are compounded into that body; trigger
//    colliders stay separate objects that follow their body.
//  - Pairs are tracked only where a message is due: two solids when one is
//    dynamic, a trigger with anything when one side is a body or a character.
//  - Queries (rays, overlaps) see every enabled collider, whatever its body's
//    detectCollisions says; a ray that starts inside a primitive does not hit it.
#include "engine/physics/PhysicsTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

namespace detail { struct BulletWorld; }

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- settings ---
    void SetGravity(const Vector3& gravity);
    Vector3 gravity() const;
    /// The 32x32 layer matrix (symmetric); all layers collide by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    /// Whether queries see triggers when they ask for the global setting.
    void SetQueriesHitTriggers(bool hit);
    bool queriesHitTriggers() const;

    // --- bodies ---
    BodyHandle CreateBody(const RigidbodyDesc& desc);
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    /// Takes the body out of the simulation but keeps it whole (body, shapes,
    /// settings, colliders): its touches end, nothing moves, hits or is hit.
    void ParkBody(BodyHandle body);
    /// Back into the simulation at `pose`, at rest (no velocity, no forces). Neither
    /// parking nor this allocates.
    void UnparkBody(BodyHandle body, const PhysicsPose& pose);
    bool IsParked(BodyHandle body) const;
    PhysicsPose GetBodyPose(BodyHandle body) const;
    /// Teleports the body (no sweep); kinematic bodies get no velocity from it.
    void SetBodyPose(BodyHandle body, const PhysicsPose& pose);
    /// Kinematic: moves there during the next step, pushing dynamic bodies on the
    /// way. Dynamic: teleports.
    void MoveBody(BodyHandle body, const PhysicsPose& pose);
    Vector3 GetVelocity(BodyHandle body) const;
    void SetVelocity(BodyHandle body, const Vector3& v);
    Vector3 GetAngularVelocity(BodyHandle body) const;  // radians per second
    void SetAngularVelocity(BodyHandle body, const Vector3& w);
    void AddForce(BodyHandle body, const Vector3& force, ForceMode mode);
    void AddTorque(BodyHandle body, const Vector3& torque, ForceMode mode);
    void AddForceAtPosition(BodyHandle body, const Vector3& force, const Vector3& position, ForceMode mode);
    void SetMass(BodyHandle body, float mass);
    float GetMass(BodyHandle body) const;
    void SetDrag(BodyHandle body, float drag, float angularDrag);
    void SetKinematic(BodyHandle body, bool kinematic);
    bool IsKinematic(BodyHandle body) const;
    void SetUseGravity(BodyHandle body, bool useGravity);
    void SetConstraints(BodyHandle body, RigidbodyConstraints constraints);
    void SetCollisionDetectionMode(BodyHandle body, CollisionDetectionMode mode);
    void SetDetectCollisions(BodyHandle body, bool detect);
    bool IsSleeping(BodyHandle body) const;
    void WakeUp(BodyHandle body);
    void Sleep(BodyHandle body);
    void SetBodyUserData(BodyHandle body, void* userData);

    // --- colliders ---
    /// A collider whose shape is unusable is kept but never touches or hits
    /// anything (a warning says why).
    ColliderHandle CreateCollider(const ColliderDesc& desc);
    void DestroyCollider(ColliderHandle collider);
    bool IsValid(ColliderHandle collider) const;
    void SetColliderShape(ColliderHandle collider, const PhysicsShape& shape);
    /// World pose for free colliders, body-relative for attached ones.
    void SetColliderPose(ColliderHandle collider, const PhysicsPose& pose);
    PhysicsPose GetColliderWorldPose(ColliderHandle collider) const;
    void SetColliderEnabled(ColliderHandle collider, bool enabled);
    void SetColliderTrigger(ColliderHandle collider, bool trigger);
    void SetColliderLayer(ColliderHandle collider, int layer);
    void SetColliderSurface(ColliderHandle collider, const PhysicsSurface& surface);
    /// Moves a collider onto a body (or off it, with an empty handle).
    void AttachCollider(ColliderHandle collider, BodyHandle body, const PhysicsPose& pose);
    BodyHandle GetColliderBody(ColliderHandle collider) const;
    void* GetColliderUserData(ColliderHandle collider) const;
    void SetColliderUserData(ColliderHandle collider, void* userData);
    /// World-space bounds; false when the collider is not in the world.
    bool GetColliderBounds(ColliderHandle collider, Vector3& min, Vector3& max) const;

    // --- character capsules (colliders of their own kind) ---
    ColliderHandle CreateCharacter(const CharacterDesc& desc);
    void SetCharacterDesc(ColliderHandle character, const CharacterDesc& desc);
    CharacterDesc GetCharacterDesc(ColliderHandle character) const;
    /// Moves by `displacement` with sliding, steps and slopes; returns CollisionFlags.
    int MoveCharacter(ColliderHandle character, const Vector3& displacement);
    /// Places the capsule without a sweep.
    void SetCharacterPosition(ColliderHandle character, const Vector3& position);
    Vector3 GetCharacterPosition(ColliderHandle character) const;
    bool IsCharacterGrounded(ColliderHandle character) const;
    int GetCharacterCollisionFlags(ColliderHandle character) const;
    /// Velocity of the last move (displacement achieved / time between moves).
    Vector3 GetCharacterVelocity(ColliderHandle character) const;
    /// Surfaces met by the last MoveCharacter call.
    const std::vector<PhysicsControllerHit>& GetCharacterHits(ColliderHandle character) const;
    /// The collider under the capsule after the last move (empty when airborne).
    ColliderHandle GetCharacterGround(ColliderHandle character) const;

    // --- simulation ---
    /// One fixed step of `dt` seconds; contacts of the step are added to the
    /// pending events.
    void Step(float dt);
    /// Enter/Stay/Exit since the last ClearEvents, in order.
    const std::vector<PhysicsContactEvent>& PendingEvents() const;
    void ClearEvents();
    /// Moves the pending events out into `out` (cleared first) for delivery.
    void TakeEvents(std::vector<PhysicsContactEvent>& out);

    // --- queries ---
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, PhysicsRayHit* hit) const;
    /// Every hit along the ray, nearest first, at most `capacity`; returns the count.
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                   QueryTriggerInteraction triggers, PhysicsRayHit* hits, int capacity) const;
    /// Colliders touching the sphere, written to `out` (at most `capacity`); returns
    /// how many were written. `totalFound` (optional) counts every match.
    int OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers,
                      ColliderHandle* out, int capacity, int* totalFound = nullptr) const;
    bool CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) const;
    /// Sweeps a sphere; first solid hit.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers, PhysicsRayHit* hit) const;

    // --- introspection ---
    int bodyCount() const;
    int colliderCount() const;
    /// Pairs touching right now.
    int activePairCount() const;
    /// Drops everything (bodies, colliders, characters, events).
    void Clear();
    /// Grows whenever a collider on one of `layerMask`'s layers is made, removed, switched, reshaped or
    /// placed through this interface (bodies moved by the simulation itself do not count), so that a
    /// caller can keep a query's answer while the geometry it asked about stands still.
    uint64_t GeometryRevision(int layerMask) const;

    detail::BulletWorld& impl() { return *m_impl; }

private:
    void Touch(int layer);
    void TouchBody(BodyHandle body);

    std::unique_ptr<detail::BulletWorld> m_impl;
    std::array<uint64_t, 32> m_layerRevision{};
};

}  // namespace engine
