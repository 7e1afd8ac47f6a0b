/*
 * Ties a collider's component lifecycle to its entry in the physics system, and keeps its
 * material's asset path beside the loaded material.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/AssetDatabase.h"

namespace engine {

Collider::~Collider() {
    // Covers a collider still registered when it is destroyed. The derived part is already gone
    // here, so Remove must not reach BuildShape.
    if (m_systemSlot >= 0 || m_handle.valid()) PhysicsSystem::Instance().Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return m_attached.get(); }

PhysicsBounds Collider::bounds() const {
    PhysicsBounds b;
    // Without a world entry, or if the query fails, both corners collapse to the object's
    // position, giving a box of zero size.
    if (!m_handle.valid() || !PhysicsSystem::Instance().world().GetColliderBounds(m_handle, b.min, b.max))
        b.min = b.max = transform()->position();
    return b;
}

void Collider::SetSharedMaterialPath(const std::string& assetPath) {
    // The path is kept even if loading fails, so the reflected value is not lost.
    m_materialPath = assetPath;
    sharedMaterial = assetPath.empty() ? nullptr : AssetDatabase::Load<PhysicMaterial>(assetPath);
    if (!assetPath.empty() && !sharedMaterial)
        Debug::LogWarning("Physics: physic material \"", assetPath, "\" not found; the collider has none");
}

void Collider::OnEnable() { PhysicsSystem::Instance().Add(*this); }
void Collider::OnDisable() { PhysicsSystem::Instance().Remove(*this, false); }
void Collider::OnDestroy() { PhysicsSystem::Instance().Remove(*this); }

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    // Reflected as a path string; setting it goes through SetSharedMaterialPath, which loads the
    // material too.
    t.template Property<std::string>(
        "sharedMaterial", [](const Collider& c) { return c.m_materialPath; },
        [](Collider& c, const std::string& path) { c.SetSharedMaterialPath(path); });
}

}  // namespace engine
