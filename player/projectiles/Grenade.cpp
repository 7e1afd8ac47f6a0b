/*
 * Drives a thrown body from launch to explosion. OnEnable resets the flight, one of the Shot
 * methods launches it, and FixedUpdate then counts time and looks ahead until the fuse or an armed
 * hit calls Explode. The clock starts at enabling and not at launch, so time spent waiting counts
 * towards the fuse and both delays. Explode gives out sound and damage, ends the flight through
 * Finish, and shows the effect last.
 */
#include "player/projectiles/Grenade.h"

#include "player/projectiles/DamageDelivery.h"

#include "kit/Ballistics.h"
#include "kit/EffectPool.h"
#include "kit/RandomAudioPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

using engine::Vector3;

void Grenade::Awake() {
    const int environment = engine::LayerMask::NameToLayer("Environment");
    // A layer name that is not found gives a negative index, which must not be shifted; the mask
    // is then 0 and selects no layer. Index 8 would give 256.
    m_EnvironmentLayer = environment >= 0 ? 1 << environment : 0;
    m_RigidBody = GetComponent<engine::Rigidbody>();
    SetCollisions(false);
}

void Grenade::OnEnable() {
    if (engine::Rigidbody* body = m_RigidBody.get()) body->collisionDetectionMode = engine::CollisionDetectionMode::Discrete;
    ResetFlight(true);
}

void Grenade::Shot(const Vector3& target, engine::Component* shooter) {
    // Comes first because it takes the body out of kinematic; a kinematic body is not carried by
    // the velocity set below.
    BeginLaunch(shooter);
    const Vector3 velocity = kit::BallisticVelocity(transform()->position(), target, projectileSpeed, engine::Physics::gravity());
    if (engine::Rigidbody* body = m_RigidBody.get()) body->SetVelocity(velocity);
    const Vector3 to = target - transform()->position();
    if (engine::Vec3::SqrMagnitude(to) > 0) transform()->SetForward(to);
}

void Grenade::ShotForward(engine::Component* shooter, const Vector3& direction) {
    BeginLaunch(shooter);
    if (engine::Vec3::SqrMagnitude(direction) > 0) transform()->SetForward(direction);
    // The body carries a grenade: thrown along a direction it leaves at its speed.
    if (engine::Rigidbody* body = m_RigidBody.get()) body->SetVelocity(engine::Vec3::Normalized(direction) * projectileSpeed);
}

void Grenade::ShotForwardFromCamera(engine::Component* shooter, const Vector3& direction) {
    transform()->SetPosition(CameraLinePosition(transform()->position()));
    // Called after the move, so the flight starts from the camera's line. The call is virtual: a
    // derived projectile that overrides ShotForward launches in its own way here.
    ShotForward(shooter, direction);
}

void Grenade::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    m_SinceFired += dt;
    if (!m_launched) return;
    if (m_SinceFired > CollisionTime()) SetCollisions(true);
    if (explosionTimer > 0 && m_SinceFired > explosionTimer) {
        Explode();
        return;
    }
    // The ray covers the coming step plus a margin: at speed 20 and a step of 0.02 s it is 0.4 +
    // 0.1 = 0.5 long. It is cast before arming as well, but a hit then has no effect.
    if (LookAhead(projectileSpeed * dt + 0.1f, damageMask.value) && m_SinceFired > ArmingTime()) {
        Explode();
        return;
    }
    RemoveIfOutsideWorld();
}

void Grenade::OnCollisionEnter(const engine::Collision&) {
    if (m_launched && bouncePlayer) bouncePlayer->PlayRandomClip();
}

void Grenade::PlayExplosionSound() {
    kit::RandomAudioPlayer* player = explosionPlayer.get();
    if (!player) return;
    engine::GameObject* source = player->gameObject();
    if (fromPool) {
        // A pooled projectile keeps its own player for the next time: a pooled copy sounds this one.
        source = kit::EffectPool::Show(source, source->transform()->position(), source->transform()->rotation(), 2.0f);
        if (!source) return;
        player = source->GetComponent<kit::RandomAudioPlayer>();
        if (player) player->PlayRandomClip();
        return;
    }
    // Detached with its world placement kept, so that removing the projectile does not take the
    // sound along; it then has two seconds to play.
    source->transform()->SetParent(nullptr, true);
    source->SetActive(true);
    if (player) player->PlayRandomClip();
    engine::Destroy(source, 2.0f);
}

bool Grenade::GroundBelow(engine::RaycastHit& hit) const {
    // With vfxOnGround off no ray is cast, and the caller's hit stays as it was.
    return vfxOnGround && engine::Physics::Raycast(transform()->position(), engine::Vectors::down, hit, 100.0f, m_EnvironmentLayer);
}

void Grenade::Explode() {
    if (m_done) return;
    PlayExplosionSound();
    AreaDamage(transform()->position(), explosionRadius, damageMask.value, ProjectileMessage(this, damageAmount));
    Vector3 position = transform()->position();
    Vector3 up = engine::Vectors::up;
    engine::RaycastHit ground;
    if (GroundBelow(ground)) {
        // Lifted 0.1 along the normal to keep the effect out of the surface: flat ground at height
        // 3 puts it at 3.1.
        position = ground.point + ground.normal * 0.1f;
        up = ground.normal;
    }
    // The position and normal are worked out before this, while the projectile still stands where
    // it burst.
    Finish();
    SpawnEffect(explosionVFX.get(), position, engine::Quat::FromToRotation(engine::Vectors::up, up), 2.5f);
}

void Grenade::Reflect(engine::TypeBuilder<Grenade>& t) {
    t.Inherit<GameProjectile>();
    t.Field("projectileSpeed", &Grenade::projectileSpeed);
    t.Field("damageAmount", &Grenade::damageAmount);
    t.Field("damageMask", &Grenade::damageMask);
    t.Field("explosionRadius", &Grenade::explosionRadius);
    t.Field("explosionTimer", &Grenade::explosionTimer);
    t.Field("vfxOnGround", &Grenade::vfxOnGround);
    t.Field("shotType", &Grenade::shotType);
    t.Field("explosionPlayer", &Grenade::explosionPlayer);
    t.Field("bouncePlayer", &Grenade::bouncePlayer);
    t.Field("explosionVFX", &Grenade::explosionVFX);
    // The empty setter makes this read-only to the registry: a written value is dropped, and the
    // mask from Awake stands.
    t.Property<int>("m_EnvironmentLayer", [](const Grenade& g) { return g.m_EnvironmentLayer; }, [](Grenade&, int) {});
    t.Operation("Explode", &Grenade::Explode);
}

}  // namespace saltmarrow
