/*
 * Holds the state a projectile carries from launch to removal, and the ray tests it makes on the
 * way. ResetFlight puts it back to waiting, BeginLaunch starts a flight, and Finish ends it; the
 * done flag makes a second Finish do nothing until the next reset. LookAhead and
 * SweepFromCameraLine both write the shared ray and rayCastHit, so a caller must read a result
 * before the next test overwrites it.
 */
#include "player/projectiles/GameProjectile.h"

#include "player/damage/Damageable.h"
#include "player/projectiles/DamageDelivery.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/TypeRegistry.h"

#include <array>

namespace saltmarrow {

void GameProjectile::BeginLaunch(engine::Component* shooter) {
    if (!m_RigidBody) m_RigidBody = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = m_RigidBody.get()) body->isKinematic = false;
    // A shooter that is not a RangeWeapon leaves this null, and OnShootersBody then answers false
    // for every collider.
    m_Shooter = dynamic_cast<RangeWeapon*>(shooter);
    SetCollisions(false);
    m_launched = true;
}

void GameProjectile::ResetFlight(bool kinematic) {
    if (!m_RigidBody) m_RigidBody = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = m_RigidBody.get()) {
        body->isKinematic = kinematic;
        body->SetVelocity(engine::Vector3(0, 0, 0));
        body->SetAngularVelocity(engine::Vector3(0, 0, 0));
    }
    m_SinceFired = 0;
    m_launched = false;
    m_done = false;
    m_sweepDue = false;
}

void GameProjectile::Finish() {
    if (m_done) return;
    // Set before RemoveProjectile, so that anything the removal calls back into already finds the
    // projectile done.
    m_done = true;
    m_launched = false;
    RemoveProjectile();
}

void GameProjectile::SetCollisions(bool on) {
    if (engine::Rigidbody* body = m_RigidBody.get()) body->detectCollisions = on;
}

bool GameProjectile::LookAhead(float length, int layerMask) {
    ray = engine::Ray(transform()->position(), transform()->forward());
    rayCastHit = {};
    return engine::Physics::Raycast(ray.origin, ray.direction, rayCastHit, length, layerMask);
}

void GameProjectile::SweepFromCameraLineLater() { m_sweepDue = CameraLineOrigin(m_sweepOrigin); }

bool GameProjectile::OnShootersBody(const engine::Collider* collider) const {
    const RangeWeapon* weapon = m_Shooter.get();
    if (!collider || !weapon) return false;
    // The shooter's body is the object whose damage component the weapon hangs under.
    const engine::Transform* body = weapon->transform();
    while (body && !body->gameObject()->GetComponent<Damageable>()) body = body->parent();
    if (!body) return false;
    // Climbs from the collider towards the root, so a collider on a child object counts as part of
    // the body too.
    for (const engine::Transform* t = collider->transform(); t; t = t->parent())
        if (t == body) return true;
    return false;
}

bool GameProjectile::SweepFromCameraLine(int layerMask) {
    if (!m_sweepDue) return false;
    // Cleared before any test is made, so one request gives one sweep, even when it meets nothing.
    m_sweepDue = false;
    const engine::Vector3 along = transform()->position() - m_sweepOrigin;
    const float length = engine::Vec3::Magnitude(along);
    // A projectile still at the line's start gives no direction to divide by; written this way,
    // the test also turns away a NaN length.
    if (!(length > 0)) return false;
    ray = engine::Ray(m_sweepOrigin, along / length);
    rayCastHit = {};
    // A target pressed against the shooter may enclose the line's start, where a ray meets nothing.
    std::array<engine::Collider*, 8> inside{};
    const int enclosing = engine::Physics::OverlapSphereNonAlloc(m_sweepOrigin, 0.01f, inside.data(),
                                                                 int(inside.size()), layerMask);
    for (int i = 0; i < enclosing; ++i) {
        if (!inside[size_t(i)] || OnShootersBody(inside[size_t(i)])) continue;
        rayCastHit.point = m_sweepOrigin;
        // Inside a collider there is no surface to take a normal from, so the hit faces back along
        // the line.
        rayCastHit.normal = -ray.direction;
        rayCastHit.collider = inside[size_t(i)];
        return true;
    }
    std::array<engine::RaycastHit, 16> met{};
    const int count = engine::Physics::RaycastNonAlloc(ray.origin, ray.direction, met.data(), int(met.size()), length,
                                                       layerMask);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = met[size_t(i)];
        // Keeps the nearest hit without relying on the order of the array: distances 5, 2, 3 keep
        // 5, replace it with 2 and skip 3. The shooter's own colliders are passed over before
        // distance counts.
        if (OnShootersBody(hit.collider.get()) || (found && hit.distance >= rayCastHit.distance)) continue;
        rayCastHit = hit;
        found = true;
    }
    return found;
}

bool GameProjectile::RemoveIfOutsideWorld() {
    if (!OutsideWorld(transform()->position())) return false;
    engine::Debug::LogWarning("Projectile '", gameObject()->name(), "' left the world without hitting anything; removed");
    Finish();
    return true;
}

void GameProjectile::Reflect(engine::TypeBuilder<GameProjectile>& t) {
    t.Inherit<kit::Projectile>();
    t.Property<float>("m_SinceFired", [](const GameProjectile& p) { return p.m_SinceFired; },
                      [](GameProjectile& p, float v) { p.m_SinceFired = v; });
}

}  // namespace saltmarrow
