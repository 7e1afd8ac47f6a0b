/*
 * Runs a fixed tank that turns its turret towards what its scanner detects, pitches the barrel and
 * fires when the target is near enough and within the firing angle. Update does the work each
 * frame until a DEAD message from the Damageable sets `killed`. `fireRate` here is a countdown in
 * seconds, refilled from the weapon's own `fireRate`.
 */
#include "npc/emplacements/StationaryTank.h"

#include "player/damage/Damageable.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

using engine::Vector3;

void StationaryTank::Start() {
    playerPos = Vector3(0, 0, 0);
    killed = false;
    GunShot = GetComponent<engine::AudioSource>();
    // Starts with a full countdown, so the first shot waits one interval.
    if (saltmarrow::RangeWeapon* weapon = RangeWeapon.get()) fireRate = weapon->fireRate;
}

void StationaryTank::OnEnable() {
    // Looked up on each enable and kept, so that OnDisable unsubscribes from the same Damageable.
    m_Damageable = GetComponent<Damageable>();
    if (Damageable* d = m_Damageable.get()) d->AddDamageMessageReceiver(this);
}

void StationaryTank::OnDisable() {
    if (Damageable* d = m_Damageable.get()) d->RemoveDamageMessageReceiver(this);
}

void StationaryTank::OnReceiveMessage(MessageType type, engine::Component*, const DamageMessage&) {
    if (type == MessageType::DEAD) OnKill();
}

void StationaryTank::OnKill() { killed = true; }

// Leaves the countdown alone; Update refills it. `shotsFired` counts only calls that had both
// weapon and barrel.
void StationaryTank::TankShoot() {
    if (engine::AudioSource* s = GunShot.get()) s->Play();
    saltmarrow::RangeWeapon* weapon = RangeWeapon.get();
    engine::GameObject* barrel = Barrel.get();
    if (!weapon || !barrel) return;
    weapon->RifleAttack(barrel->transform()->forward());
    ++shotsFired;
}

void StationaryTank::Update() {
    if (killed) return;
    const float dt = engine::Time::deltaTime();
    // Runs on without a target: from 2, after 5 seconds it is at -3, and the tank may fire as soon
    // as a target meets the other conditions.
    fireRate -= dt;
    engine::GameObject* seen = targetScanner.Detect(transform(), false);
    engine::Transform* turret = Turret ? Turret->transform() : nullptr;
    engine::Transform* barrel = Barrel ? Barrel->transform() : nullptr;
    if (!turret) return;
    if (seen) {
        playerPos = seen->transform()->position();
        // Taken before the turret turns, so the firing check below uses the heading from before
        // this frame's turn.
        angleToTarget = engine::Vec3::Angle(turret->forward(), playerPos - transform()->position());
        distanceToPlayer = engine::Vec3::Distance(transform()->position(), playerPos);
        // Beyond this distance the turret stays as it is, neither following nor returning.
        if (distanceToPlayer > TargetingDistance) return;
        const Vector3 look = playerPos - turret->position();
        // A target at the turret's own position gives no direction to look in.
        if (engine::Vec3::SqrMagnitude(look) > 1e-8f) {
            // Covers a fraction of the remaining turn: a speed of 2 and a frame of 0.02 s give 4
            // percent, so the turret slows as it closes in. Afterwards only the local yaw is kept.
            turret->SetRotation(engine::Quat::Slerp(turret->rotation(), engine::Quat::LookRotation(look),
                                                    TurretRotationSpeed * dt));
            turret->SetLocalEulerAngles(Vector3(0, turret->localEulerAngles().y, 0));
        }
        if (barrel) {
            barrel->LookAt(playerPos);
            // Keeps only the pitch, leaving sideways aim to the turret.
            barrel->SetLocalEulerAngles(Vector3(barrel->localEulerAngles().x, 0, 0));
        }
        if (distanceToPlayer <= FireDistance && fireRate <= 0 && angleToTarget >= -k_FireAngle &&
            angleToTarget <= k_FireAngle) {
            TankShoot();
            if (saltmarrow::RangeWeapon* weapon = RangeWeapon.get()) fireRate = weapon->fireRate;
        }
    } else {
        // With nothing in sight the turret eases back to the world's zero rotation, not its
        // starting one, while the barrel snaps level with its parent.
        turret->SetRotation(engine::Quat::Slerp(turret->rotation(), engine::Quat::identity(), TurretRotationSpeed * dt));
        turret->SetLocalEulerAngles(Vector3(0, turret->localEulerAngles().y, 0));
        if (barrel) barrel->SetLocalRotation(engine::Quat::identity());
    }
}

// Running values such as `killed` and `fireRate` are registered beside the settings, so whatever
// works on registered fields covers them too.
void StationaryTank::Reflect(engine::TypeBuilder<StationaryTank>& t) {
    t.Field("targetScanner", &StationaryTank::targetScanner);
    t.Field("Turret", &StationaryTank::Turret);
    t.Field("Barrel", &StationaryTank::Barrel);
    t.Field("RangeWeapon", &StationaryTank::RangeWeapon);
    t.Field("TargetingDistance", &StationaryTank::TargetingDistance);
    t.Field("FireDistance", &StationaryTank::FireDistance);
    t.Field("TurretRotationSpeed", &StationaryTank::TurretRotationSpeed);
    t.Field("angleToTarget", &StationaryTank::angleToTarget);
    t.Field("killed", &StationaryTank::killed);
    t.Field("distanceToPlayer", &StationaryTank::distanceToPlayer);
    t.Field("playerPos", &StationaryTank::playerPos);
    t.Field("fireRate", &StationaryTank::fireRate);
    t.Field("GunShot", &StationaryTank::GunShot);
    t.Field("shotsFired", &StationaryTank::shotsFired);
    t.Operation("OnKill", &StationaryTank::OnKill);
    t.Operation("TankShoot", &StationaryTank::TankShoot);
}

}  // namespace saltmarrow
