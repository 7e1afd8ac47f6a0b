#pragma once
// A cannon tower (or tank): its turret turns towards what its scanner sees, its
// barrel tilts onto it, and it fires along the barrel once lined up within
// firing distance and its reload has run out. Killed, it freezes for good.
#include "npc/scanning/TargetScanner.h"
#include "player/DamageMessage.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
class AudioSource;
class GameObject;
}  // namespace engine

namespace saltmarrow {

class Damageable;
class RangeWeapon;

class StationaryTank : public engine::Component, public MessageReceiver {
public:
    /// Fires only while the target lies within this many degrees of the turret's forward.
    static constexpr float k_FireAngle = 2.5f;

    TargetScanner targetScanner;
    engine::Ref<engine::GameObject> Turret;
    engine::Ref<engine::GameObject> Barrel;
    engine::Ref<saltmarrow::RangeWeapon> RangeWeapon;
    float TargetingDistance = 0;
    float FireDistance = 0;
    float TurretRotationSpeed = 1;
    float angleToTarget = 0;
    bool killed = false;
    float distanceToPlayer = 0;
    engine::Vector3 playerPos{0, 0, 0};
    float fireRate = 0;
    engine::Ref<engine::AudioSource> GunShot;
    /// Shots fired since the tank was made (read by tests and the automation interface).
    int shotsFired = 0;

    void OnKill();
    void TankShoot();
    void OnReceiveMessage(MessageType type, engine::Component* sender, const DamageMessage& msg) override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<StationaryTank>& t);

private:
    engine::Ref<Damageable> m_Damageable;
};

}  // namespace saltmarrow
