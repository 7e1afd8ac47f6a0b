#pragma once
// The process-wide physics world behind the component fronts: it mirrors
// transforms and fields into the world before each fixed step, steps it, writes
// dynamic bodies back, and delivers trigger and contact messages.
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"

#include <vector>

namespace engine {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class CharacterController;

class PhysicsSystem {
public:
    /// Made on first use; hooks itself into the frame loop's physics stages.
    static PhysicsSystem& Instance();

    PhysicsWorld& world() { return m_world; }
    /// The front of a world collider (null when gone).
    Collider* ColliderOf(ColliderHandle handle) const;

    /// Transforms and changed fields into the world now.
    void SyncAll();
    /// Syncs only what was added since the last sync: fields set right after
    /// AddComponent are seen by the next query. Queries and Move call it.
    void SyncFresh();
    /// Sync, one step of `dt`, write dynamic bodies back.
    void FixedStep(float dt);
    /// Trigger and collision messages for everything that happened since the last call.
    void DispatchEvents();
    /// Gravity and the layer matrix from the project settings.
    void ApplyProjectSettings();
    int stepCount() const { return m_steps; }

    // --- for the fronts ---
    /// Into the world: made on first use, afterwards switched back on.
    void Add(Collider& collider);
    /// Out of the world. Switched off (`destroy` false) a collider or body is
    /// parked whole, so switching it on again allocates nothing (pooled objects);
    /// destroyed it is gone. Character capsules are always remade.
    void Remove(Collider& collider, bool destroy = true);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body, bool destroy = true);
    void DeliverControllerHits(CharacterController& controller);

private:
    PhysicsSystem();
    void Resolve(Collider& c);
    void SyncCollider(Collider& c);
    void SyncCharacter(CharacterController& c);
    void SyncBody(Rigidbody& b);
    /// A parked body back into the world where its transform is now.
    void Unpark(Rigidbody& b);
    /// Re-resolves every registered collider on or below `root`.
    void ResolveBelow(GameObject& root);
    void WriteBack(Rigidbody& b);
    void Deliver(const PhysicsContactEvent& e);
    void DeliverSide(Collider* self, Collider* other, const PhysicsContactEvent& e, bool selfIsA);
    Rigidbody* NearestBody(const Collider& c) const;
    template <typename T>
    static void SwapRemove(std::vector<T*>& list, T& item);

    PhysicsWorld m_world;
    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_bodies;
    std::vector<Ref<Collider>> m_freshColliders;
    std::vector<Ref<Rigidbody>> m_freshBodies;
    std::vector<PhysicsContactEvent> m_events;
    std::vector<Component*> m_targets;
    int m_steps = 0;
    int m_dispatchDepth = 0;
};

}  // namespace engine
