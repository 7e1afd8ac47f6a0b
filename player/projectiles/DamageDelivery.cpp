/*
 * Builds projectile blows, finds the Damageable that should take them and calls ApplyDamage on it.
 * SendDamage serves a single struck object, while AreaDamage gathers colliders through one static
 * buffer shared by all callers. The remaining helpers place shots on the follow camera's line,
 * show pooled effects and tell when a position is out of bounds.
 */
#include "player/projectiles/DamageDelivery.h"

#include "player/CameraPlayerFollow.h"
#include "player/damage/Damageable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "kit/EffectPool.h"

#include <array>
#include <cmath>

namespace saltmarrow {

using engine::Vector3;

namespace {
// Far beyond the archipelago's sea: a projectile out here will never hit anything.
constexpr float k_WorldRadius = 5000.0f;
constexpr float k_WorldFloor = -500.0f;

// Shared by every explosion: area damage never allocates.
std::array<engine::Collider*, 32> s_ExplosionHitCache{};

// Starts at the parent, since callers have already searched the object itself, and returns the
// nearest ancestor's component. `o` must not be null.
Damageable* Above(engine::GameObject* o) {
    for (engine::Transform* t = o->transform()->parent(); t; t = t->parent())
        if (auto* d = t->gameObject()->GetComponent<Damageable>()) return d;
    return nullptr;
}
}  // namespace

DamageMessage ProjectileMessage(engine::Component* projectile, int amount) {
    DamageMessage msg;
    msg.damager = projectile;
    msg.amount = amount;
    msg.direction = Vector3(0, 0, 0);
    // The position is read at this moment, so build the message at the time of the hit, after any
    // move to the hit point.
    msg.damageSource = projectile->transform()->position();
    msg.throwing = true;
    msg.stopCamera = false;
    return msg;
}

bool SendDamage(engine::GameObject* target, const DamageMessage& msg, DamageSearch search) {
    if (!target) return false;
    Damageable* d = target->GetComponent<Damageable>();
    if (!d && search == DamageSearch::SelfChildrenParents) {
        d = target->GetComponentInChildren<Damageable>();
        if (!d) d = Above(target);
    }
    if (!d) return false;
    d->ApplyDamage(msg);
    return true;
}

// Counts colliders, not victims: an object with three colliders in range is sent the message three
// times and adds 3 to the result.
int AreaDamage(const Vector3& centre, float radius, int layerMask, const DamageMessage& msg) {
    const int found = engine::Physics::OverlapSphereNonAlloc(centre, radius, s_ExplosionHitCache.data(),
                                                             int(s_ExplosionHitCache.size()), layerMask);
    int sent = 0;
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = s_ExplosionHitCache[size_t(i)];
        // Empties the slot once it is read, so the static buffer does not hold on to colliders
        // that may later be destroyed.
        s_ExplosionHitCache[size_t(i)] = nullptr;
        if (!c) continue;
        engine::GameObject* o = c->gameObject();
        Damageable* d = o->GetComponentInChildren<Damageable>();
        if (!d) d = Above(o);
        if (!d) continue;
        d->ApplyDamage(msg);
        ++sent;
    }
    return sent;
}

bool CameraLineOrigin(Vector3& origin) {
    CameraPlayerFollow* rig = CameraPlayerFollow::Instance.get();
    engine::Transform* anchor = rig ? rig->position.get() : nullptr;
    // On failure `origin` is left untouched.
    if (!anchor) return false;
    origin = anchor->position() - Vector3(0, 0.3f, 0);
    return true;
}

Vector3 CameraLinePosition(const Vector3& fallback) {
    Vector3 origin;
    if (!CameraLineOrigin(origin)) return fallback;
    // Instance and its anchor need no check here, because CameraLineOrigin succeeds only when both
    // exist. An anchor at (0, 2, 0) facing +z gives (0, 1.7, 3).
    return origin + CameraPlayerFollow::Instance->position->forward() * k_CameraLineLead;
}

engine::GameObject* SpawnEffect(const engine::GameObject* effect, const Vector3& position,
                                const engine::Quaternion& rotation, float lifetime) {
    return kit::EffectPool::Show(effect, position, rotation, lifetime);
}

bool OutsideWorld(const Vector3& p) {
    // NaN compares false with every limit, so without this test such a position would count as
    // inside.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
    // The radius is horizontal and compared squared: x 3000 with z 4000 gives exactly 25,000,000,
    // which is still inside.
    return p.y < k_WorldFloor || p.x * p.x + p.z * p.z > k_WorldRadius * k_WorldRadius;
}

}  // namespace saltmarrow
