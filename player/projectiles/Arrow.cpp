/*
 * Flies a projectile on its physics body and ends it with either a single blow or an area burst.
 * The shot methods launch and aim it; from then on FixedUpdate runs the clock, the fuse and a ray
 * ahead, while physics contacts arrive separately. Those paths meet in DirectHit or Explosion,
 * which both check m_done and then call Finish.
 */
#include "player/projectiles/Arrow.h"

#include "player/projectiles/DamageDelivery.h"

#include "kit/Ballistics.h"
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

void Arrow::Awake() {
    const int environment = engine::LayerMask::NameToLayer("Environment");
    // An unknown layer name gives a negative index, which must not be used as a shift count, so
    // the mask becomes 0. Layer 8 would give 1 << 8 = 256.
    m_EnvironmentLayer = environment >= 0 ? 1 << environment : 0;
    m_RigidBody = GetComponent<engine::Rigidbody>();
    SetCollisions(false);
}

void Arrow::OnEnable() {
    if (engine::Rigidbody* body = m_RigidBody.get())
        body->collisionDetectionMode = engine::CollisionDetectionMode::ContinuousSpeculative;
    ResetFlight(true);
}

void Arrow::Shot(const Vector3& target, engine::Component* shooter) {
    BeginLaunch(shooter);
    // Aims 1.2 above the given point, and both the arc and the facing use this raised point.
    const Vector3 aim = target + Vector3(0, 1.2f, 0);
    const Vector3 velocity = kit::BallisticVelocity(transform()->position(), aim, projectileSpeed, engine::Physics::gravity());
    if (engine::Rigidbody* body = m_RigidBody.get()) body->SetVelocity(velocity);
    const Vector3 to = aim - transform()->position();
    if (engine::Vec3::SqrMagnitude(to) > 0) transform()->SetForward(to);
}

// Sets only the facing here, and a zero direction leaves the rotation as it was. Unlike Shot, it
// computes no velocity itself.
void Arrow::ShotForward(engine::Component* shooter, const Vector3& direction) {
    BeginLaunch(shooter);
    if (engine::Vec3::SqrMagnitude(direction) > 0) transform()->SetForward(direction);
}

void Arrow::ShotForwardFromCamera(engine::Component* shooter, const Vector3& direction) {
    // The move comes before the launch so that the flight starts on the camera line. Without a
    // follow camera the fallback leaves the arrow in place.
    transform()->SetPosition(CameraLinePosition(transform()->position()));
    ShotForward(shooter, direction);
}

void Arrow::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    m_SinceFired += dt;
    if (!m_launched) return;  // waiting at the muzzle
    if (engine::GameObject* model = arrowObject.get()) {
        const Vector3 v = m_RigidBody ? m_RigidBody->velocity() : Vector3(0, 0, 0);
        // A body that is almost still has no usable heading, so the model keeps its last rotation.
        if (engine::Vec3::SqrMagnitude(v) > 1e-6f) model->transform()->LookAt(transform()->position() + v);
    }
    if (m_SinceFired > k_CollisionTime) SetCollisions(true);
    // The fuse is tested before the ray, so when both are due in one step the burst wins.
    if (explosionTimer > 0 && m_SinceFired > explosionTimer) {
        Explosion();
        return;
    }
    // The ray covers this step's travel plus 0.1: speed 20 with a step of 0.02 looks 0.5 ahead.
    // Until k_ArmingTime has passed a find is ignored.
    if (LookAhead(projectileSpeed * dt + 0.1f, damageMask.value) && m_SinceFired > k_ArmingTime) {
        DirectHit(rayCastHit.collider ? rayCastHit.collider->gameObject() : nullptr);
        return;
    }
    RemoveIfOutsideWorld();
}

void Arrow::DirectHit(engine::GameObject* target) {
    // The ray and a physics contact can report the same strike; this check keeps the second from
    // dealing damage again.
    if (m_done) return;
    if (target) SendDamage(target, ProjectileMessage(this, damageAmount), DamageSearch::Self);
    Finish();
}

void Arrow::Explosion() {
    if (m_done) return;
    AreaDamage(transform()->position(), explosionRadius, damageMask.value, ProjectileMessage(this, damageAmount));
    Finish();
}

void Arrow::OnCollisionEnter(const engine::Collision& collision) {
    // Contacts while waiting at the muzzle or after deactivation are ignored. Any later solid
    // contact ends the arrow whatever its layer, whereas the trigger handler filters by
    // damageMask.
    if (!m_launched || !gameObject()->activeInHierarchy()) return;
    if (bouncePlayer) bouncePlayer->PlayRandomClip();
    DirectHit(collision.gameObject());
}

void Arrow::OnTriggerEnter(engine::Collider* other) {
    if (!m_launched || !other || !gameObject()->activeInHierarchy()) return;
    if (damageMask.value & (1 << other->gameObject()->layer())) DirectHit(other->gameObject());
}

void Arrow::Reflect(engine::TypeBuilder<Arrow>& t) {
    t.Inherit<GameProjectile>();
    t.Field("projectileSpeed", &Arrow::projectileSpeed);
    t.Field("damageAmount", &Arrow::damageAmount);
    t.Field("damageMask", &Arrow::damageMask);
    t.Field("explosionRadius", &Arrow::explosionRadius);
    t.Field("explosionTimer", &Arrow::explosionTimer);
    t.Field("shotType", &Arrow::shotType);
    t.Field("bouncePlayer", &Arrow::bouncePlayer);
    t.Field("arrowObject", &Arrow::arrowObject);
    // The setter discards its value, so loaded data cannot replace the mask that Awake computes.
    t.Property<int>("m_EnvironmentLayer", [](const Arrow& a) { return a.m_EnvironmentLayer; }, [](Arrow&, int) {});
    t.Operation("Explosion", &Arrow::Explosion);
}

}  // namespace saltmarrow
