/*
 * Schedules the object's destruction on the first solid contact that finds it rotated.
 */
#include "player/projectiles/DestroyOnImpact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void DestroyOnImpact::OnCollisionEnter(const engine::Collision&) {
    if (m_scheduled) return;
    const engine::Quaternion q = transform()->localRotation();
    // Compares the local rotation, so it is relative to the parent. Returning before m_scheduled
    // is set lets a later contact still count.
    if (q == engine::Quat::identity()) return;
    m_scheduled = true;
    engine::Destroy(gameObject(), destroyTime);
}

void DestroyOnImpact::Reflect(engine::TypeBuilder<DestroyOnImpact>& t) { t.Field("destroyTime", &DestroyOnImpact::destroyTime); }

}  // namespace saltmarrow
