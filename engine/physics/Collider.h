#pragma once
// Base of every collider front. Plain fields (isTrigger, shape sizes) are read
// by the physics system at each fixed step, like the transform; Physics::SyncTransforms
// applies them at once.
#include "engine/core/Component.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/serialize/TypeRegistry.h"

#include <memory>
#include <string>

namespace engine {

class Rigidbody;
class PhysicsSystem;

/// World-space box of a collider. (Named apart from the renderer's Bounds, which
/// this module cannot see; one shared type in core would serve both.)
struct PhysicsBounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    /// Surface for friction and bounce; its name is the ground's material.
    std::shared_ptr<PhysicMaterial> sharedMaterial;

    /// The rigid body this collider is compounded onto (its own object's or the
    /// nearest parent's), or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World bounds; empty at the object's position when not in the world.
    PhysicsBounds bounds() const;
    /// Whether the collider takes part in the simulation right now (a switched-off
    /// one keeps its world entry, parked, but takes no part).
    bool isInWorld() const { return m_handle.valid() && m_systemSlot >= 0; }
    ColliderHandle physicsHandle() const { return m_handle; }
    bool IsCharacterCollider() const { return IsCharacter(); }

    const std::string& sharedMaterialPath() const { return m_materialPath; }
    void SetSharedMaterialPath(const std::string& assetPath);

    static void Reflect(TypeBuilder<Collider>& t);

protected:
    Collider() = default;
    /// The shape in the collider's own frame, scaled by the object's scale.
    virtual PhysicsShape BuildShape(const Vector3& scale) const = 0;
    virtual bool IsCharacter() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    ColliderHandle m_handle;
    Ref<Rigidbody> m_attached;
    Transform* m_cachedParent = nullptr;
    PhysicsPose m_appliedPose;
    Vector3 m_appliedScale{1, 1, 1};
    PhysicsShape m_appliedShape;
    bool m_appliedTrigger = false;
    int m_appliedLayer = 0;
    const PhysicMaterial* m_appliedMaterial = nullptr;
    std::string m_materialPath;
    int m_systemSlot = -1;
    bool m_leaving = false;
};

}  // namespace engine
