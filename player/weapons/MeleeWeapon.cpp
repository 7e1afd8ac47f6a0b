/*
 * Deals melee damage by testing a sphere at each attack point on every physics step while an
 * attack is open. BeginAttack opens it, and EndAttack or disabling closes it; in between,
 * CheckDamage traces overlapped colliders to their victims and sends the damage messages. Two
 * lists prevent repeats: colliders already handled and victims already struck. BeginAttack clears
 * only the victims, so a handled collider is skipped in later attacks too, until ResetHits is
 * called.
 */
#include "player/weapons/MeleeWeapon.h"

#include "player/damage/Damageable.h"
#include "player/projectiles/DamageDelivery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace saltmarrow {

using engine::Vector3;

namespace {
// Climbs from the object to the root, so a collider anywhere under the owner counts as his own.
// Without an owner nothing is excluded.
bool IsOwnedBy(const engine::GameObject* o, const engine::GameObject* owner) {
    if (!owner) return false;
    for (const engine::Transform* t = o->transform(); t; t = t->parent())
        if (t->gameObject() == owner) return true;
    return false;
}

// Looks on the object itself, then below it, then up through its parents, so a collider on a limb
// still leads to the component on the character above it.
Damageable* VictimOf(engine::GameObject* o) {
    if (Damageable* d = o->GetComponent<Damageable>()) return d;
    if (Damageable* d = o->GetComponentInChildren<Damageable>()) return d;
    for (engine::Transform* t = o->transform()->parent(); t; t = t->parent())
        if (Damageable* d = t->gameObject()->GetComponent<Damageable>()) return d;
    return nullptr;
}
}  // namespace

void MeleeWeapon::BeginAttack(bool thrown) {
    throwingHit = thrown;
    m_InAttack = true;
    m_Victims.clear();
}

void MeleeWeapon::EndAttack() { m_InAttack = false; }

void MeleeWeapon::ResetHits() {
    m_HitColliders.clear();
    m_Victims.clear();
}

void MeleeWeapon::OnDisable() { m_InAttack = false; }

void MeleeWeapon::FixedUpdate() {
    if (!m_InAttack) return;
    for (const AttackPoint& p : attackPoints) {
        // The offset is local to this root, so the sphere moves and turns with it; a point without
        // a root uses the weapon itself.
        engine::Transform* root = p.attackRoot ? p.attackRoot.get() : transform();
        CheckDamage(root->TransformPoint(p.offset), p.radius);
    }
}

void MeleeWeapon::CheckDamage(const Vector3& point, float radius) {
    const int found = engine::Physics::OverlapSphereNonAlloc(point, radius, m_Overlaps.data(), int(m_Overlaps.size()),
                                                             targetLayers.value);
    for (int i = 0; i < found; ++i) {
        engine::Collider* c = m_Overlaps[size_t(i)];
        if (!c || IsOwnedBy(c->gameObject(), owner.get())) continue;
        if (std::find(m_HitColliders.begin(), m_HitColliders.end(), engine::Ref<engine::Collider>(c)) != m_HitColliders.end())
            continue;
        // Remembered before the victim is looked up, so a collider that leads to no Damageable
        // costs that search only once.
        m_HitColliders.emplace_back(c);
        Damageable* victim = VictimOf(c->gameObject());
        if (!victim) continue;
        // A victim with several colliders is struck once per attack: arm and torso lead to the
        // same Damageable, and the second stops here.
        if (std::find(m_Victims.begin(), m_Victims.end(), engine::Ref<Damageable>(victim)) != m_Victims.end()) continue;
        m_Victims.emplace_back(victim);

        DamageMessage msg;
        msg.damager = this;
        msg.amount = damage;
        const engine::Transform* from = owner ? owner->transform() : transform();
        // Points from the owner to the victim at length 1: an owner at (0, 0, 0) and a victim at
        // (3, 0, 4) give (0.6, 0, 0.8).
        msg.direction = engine::Vec3::Normalized(victim->transform()->position() - from->position());
        msg.damageSource = from->position();
        msg.throwing = throwingHit;
        msg.stopCamera = false;
        victim->ApplyDamage(msg);
        if (hitParticlePrefab) SpawnEffect(hitParticlePrefab.get(), point, engine::Quat::identity(), 2.0f);
    }
}

void AttackPoint::Reflect(engine::TypeBuilder<AttackPoint>& t) {
    t.Field("radius", &AttackPoint::radius);
    t.Field("offset", &AttackPoint::offset);
    t.Field("attackRoot", &AttackPoint::attackRoot);
}

void MeleeWeapon::Reflect(engine::TypeBuilder<MeleeWeapon>& t) {
    t.Field("weaponType", &MeleeWeapon::weaponType);
    t.Field("damage", &MeleeWeapon::damage);
    t.Field("attackPoints", &MeleeWeapon::attackPoints);
    t.Field("targetLayers", &MeleeWeapon::targetLayers);
    t.Field("hitParticlePrefab", &MeleeWeapon::hitParticlePrefab);
    t.Field("owner", &MeleeWeapon::owner);
    t.Field("throwingHit", &MeleeWeapon::throwingHit);
    // Read-only to the registry: the empty setter ignores writes, so the state changes through the
    // operations below.
    t.Property<bool>("inAttack", [](const MeleeWeapon& w) { return w.m_InAttack; }, [](MeleeWeapon&, bool) {});
    t.Operation("BeginAttack", &MeleeWeapon::BeginAttack);
    t.Operation("EndAttack", &MeleeWeapon::EndAttack);
    t.Operation("ResetHits", &MeleeWeapon::ResetHits);
}

}  // namespace saltmarrow
