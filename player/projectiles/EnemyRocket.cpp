#include "player/projectiles/EnemyRocket.h"

#include "player/projectiles/DamageDelivery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

using engine::Vector3;

void EnemyRocket::ShotForward(engine::Component* shooter, const Vector3& direction) {
    // A rocket flies itself: no velocity, only a heading.
    BeginLaunch(shooter);
    if (engine::Vec3::SqrMagnitude(direction) > 0) transform()->SetForward(direction);
}

void EnemyRocket::ShotForwardFromCamera(engine::Component* shooter, const Vector3& direction) {
    Grenade::ShotForwardFromCamera(shooter, direction);
    SweepFromCameraLineLater();
}

void EnemyRocket::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    m_SinceFired += dt;
    if (!m_launched) return;
    if (m_SinceFired > CollisionTime()) SetCollisions(true);
    if (explosionTimer > 0 && m_SinceFired > explosionTimer) {
        Explode();
        return;
    }
    const bool armed = m_SinceFired > ArmingTime();
    // A rocket placed ahead on the camera's line bursts on whatever stands between the
    // character and that point (a hostile close by, the wall he faces). The sweep waits
    // until the rocket is armed and so also covers the way it has flown meanwhile.
    if (armed && SweepFromCameraLine(damageMask.value)) {
        transform()->SetPosition(rayCastHit.point);
        Explode();
        return;
    }
    const bool hit = LookAhead(projectileSpeed * dt + 0.1f, damageMask.value);
    if (hit && armed) {
        Explode();
    } else {
        transform()->SetPosition(transform()->position() + transform()->forward() * projectileSpeed * dt);
        if (RemoveIfOutsideWorld()) return;
    }
    transform()->Rotate(engine::Vectors::forward, engine::Random::Range(0.05f, 0.25f), engine::Space::Self);
}

void EnemyRocket::OnTriggerEnter(engine::Collider*) {
    if (m_launched) Explode();
}

void EnemyRocket::OnCollisionEnter(const engine::Collision&) {
    if (m_launched) Explode();
}

void EnemyRocket::Explode() {
    if (m_done) return;
    PlayExplosionSound();
    AreaDamage(transform()->position(), explosionRadius, damageMask.value, ProjectileMessage(this, damageAmount));
    Vector3 position = transform()->position();
    engine::Quaternion rotation = transform()->rotation();
    engine::RaycastHit ground;
    if (GroundBelow(ground)) {
        position = ground.point + ground.normal * 0.1f;
        engine::Transform* what = ground.transform();
        rotation = what ? what->rotation() : engine::Quat::identity();
    }
    Finish();
    SpawnEffect(explosionEffect.get(), position, rotation, 2.0f);
}

void EnemyRocket::Reflect(engine::TypeBuilder<EnemyRocket>& t) {
    t.Inherit<Grenade>();
    t.Field("explosionEffect", &EnemyRocket::explosionEffect);
    t.Field("hitData", &EnemyRocket::hitData);
}

}  // namespace saltmarrow
