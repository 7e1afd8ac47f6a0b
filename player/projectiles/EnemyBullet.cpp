/*
 * Moves a bullet by hand each frame and looks along its path before every step. A launch sets the
 * facing, then Update handles, in order, the clock, the lifetime, the sweep from the camera line,
 * the rays ahead and finally the move. Physics contacts come in through Contact as a second route.
 * DirectHit deals the blow and shows the effect, and m_done keeps it from doing so twice.
 */
#include "player/projectiles/EnemyBullet.h"

#include "player/projectiles/DamageDelivery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

using engine::Vector3;

namespace {
// Layer 3 tests bit 1 << 3 = 8. `o` must not be null.
bool InMask(const engine::LayerMask& mask, const engine::GameObject* o) { return (mask.value & (1 << o->layer())) != 0; }
}  // namespace

void EnemyBullet::Awake() {
    m_RigidBody = GetComponent<engine::Rigidbody>();
    SetCollisions(false);
}

void EnemyBullet::OnEnable() {
    if (engine::Rigidbody* body = m_RigidBody.get()) body->collisionDetectionMode = engine::CollisionDetectionMode::Discrete;
    ResetFlight(true);
}

void EnemyBullet::Shot(const Vector3& target, engine::Component* shooter) {
    BeginLaunch(shooter);
    // Aims 1 above the given point. If that is exactly where the bullet stands, the rotation is
    // kept, as a zero vector has no direction.
    const Vector3 to = target + Vector3(0, 1, 0) - transform()->position();
    if (engine::Vec3::SqrMagnitude(to) > 0) transform()->SetForward(to);
}

void EnemyBullet::ShotForward(engine::Component* shooter, const Vector3& direction) {
    BeginLaunch(shooter);
    if (engine::Vec3::SqrMagnitude(direction) > 0) transform()->SetForward(direction);
}

void EnemyBullet::ShotForwardFromCamera(engine::Component* shooter, const Vector3& direction) {
    transform()->SetPosition(CameraLinePosition(transform()->position()));
    ShotForward(shooter, direction);
    // The shot has just been placed ahead of the camera anchor, so the stretch behind it is
    // unchecked; Update tests it before the first move.
    SweepFromCameraLineLater();
}

void EnemyBullet::Update() {
    const float dt = engine::Time::deltaTime();
    m_SinceFired += dt;
    // This comes before the launch check, so collisions can be on while the bullet waits at the
    // muzzle. Contact ignores touches until m_launched is set.
    if (m_SinceFired > k_ArmingTime) SetCollisions(true);
    if (!m_launched) return;  // still waiting at the muzzle
    if (explosionTimer > 0 && m_SinceFired > explosionTimer) {
        // Running out of time ends the bullet with no damage and no effect.
        DirectHit(nullptr);
        return;
    }
    // Whatever stands between the character and the point ahead where the shot was
    // placed is met first: a target at point-blank range, or the wall the shooter leans on.
    if (SweepFromCameraLine(damageMask.value | obstructMask.value)) {
        // Moved first because DirectHit takes both the damage source and the effect position from
        // the bullet's transform.
        transform()->SetPosition(rayCastHit.point);
        engine::GameObject* met = rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr;
        // The sweep used both masks together, so the layer decides here whether the thing met
        // takes a blow or only stops the bullet.
        if (met && InMask(damageMask, met)) {
            hitData = HitData::From(rayCastHit);
            DirectHit(met);
        } else {
            DirectHit(nullptr);
        }
        return;
    }
    // This frame's travel plus a margin: speed 60 at 0.02 seconds moves 1.2 and looks 1.3 ahead.
    const float length = projectileSpeed * dt + 0.1f;
    if (LookAhead(length, damageMask.value)) {
        hitData = HitData::From(rayCastHit);
        DirectHit(rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr);
        return;
    }
    if (LookAhead(length, obstructMask.value)) {
        DirectHit(nullptr);
        return;
    }
    // Reached only when both rays found nothing, so the bullet does not step past something they
    // would have met.
    transform()->SetPosition(transform()->position() + transform()->forward() * projectileSpeed * dt);
    RemoveIfOutsideWorld();
}

void EnemyBullet::DirectHit(engine::GameObject* target) {
    if (m_done) return;
    if (target) {
        // Searches children and parents too, so a hit on one part of a body reaches the component
        // elsewhere in its hierarchy. The result is not used: the effect shows even if no
        // component was found.
        SendDamage(target, ProjectileMessage(this, damageAmount), DamageSearch::SelfChildrenParents);
        const bool person = target->CompareTag("People") || target->CompareTag("Player");
        const size_t effect = person ? 0 : 1;
        // A list with a single entry shows an effect for people and the player but none for other
        // targets.
        if (effect < hitEffects.size())
            SpawnEffect(hitEffects[effect].get(), transform()->position(), transform()->rotation(), 2.0f);
    }
    Finish();
}

// Handles physics touches. Layers in damageMask get the full DirectHit; anything else, including
// null, ends the bullet without damage, though an object tagged People still gets effect 0.
void EnemyBullet::Contact(engine::GameObject* other) {
    if (!m_launched || !gameObject()->activeInHierarchy()) return;
    if (other && InMask(damageMask, other)) {
        DirectHit(other);
        return;
    }
    if (other && !hitEffects.empty() && other->CompareTag("People")) {
        // The effect stands where the bullet is, upright along the bullet's up.
        SpawnEffect(hitEffects[0].get(), transform()->position(),
                    engine::Quat::FromToRotation(engine::Vectors::up, transform()->up()), 2.0f);
    }
    Finish();
}

void EnemyBullet::OnTriggerEnter(engine::Collider* other) { Contact(other ? other->gameObject() : nullptr); }

void EnemyBullet::OnCollisionEnter(const engine::Collision& collision) { Contact(collision.gameObject()); }

void EnemyBullet::Reflect(engine::TypeBuilder<EnemyBullet>& t) {
    t.Inherit<GameProjectile>();
    t.Field("projectileSpeed", &EnemyBullet::projectileSpeed);
    t.Field("damageAmount", &EnemyBullet::damageAmount);
    t.Field("damageMask", &EnemyBullet::damageMask);
    t.Field("obstructMask", &EnemyBullet::obstructMask);
    t.Field("explosionTimer", &EnemyBullet::explosionTimer);
    t.Field("hitEffects", &EnemyBullet::hitEffects);
    t.Field("hitData", &EnemyBullet::hitData);
}

}  // namespace saltmarrow
