/*
 * Fronts a body in the physics world with plain fields and calls. Changed fields are pushed by
 * ApplySettings, which setters and forces run first so that they act on current settings.
 * Velocities given outside the simulation are stored, forces bring a waiting body back through
 * Ready or are dropped, and move targets are only recorded here.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

#include <cmath>

namespace engine {

namespace {
PhysicsWorld& World() { return PhysicsSystem::Instance().world(); }
}  // namespace

Rigidbody::~Rigidbody() {
    // Either one still set means the system may hold a pointer to this object, which must go
    // before the memory does.
    if (m_systemSlot >= 0 || m_handle.valid()) PhysicsSystem::Instance().Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsSystem::Instance().Add(*this); }
void Rigidbody::OnDisable() { PhysicsSystem::Instance().Remove(*this, false); }

// SyncFresh is expected to clear the pending flag, so InWorld is asked again afterwards. The
// result is false for a component that is switched off, and callers then drop their force, since
// only velocities have a place to wait.
bool Rigidbody::Ready() {
    if (m_unparkPending && m_systemSlot >= 0) PhysicsSystem::Instance().SyncFresh();
    return InWorld();
}
void Rigidbody::OnDestroy() { PhysicsSystem::Instance().Remove(*this); }

// Compares each field with m_applied, the values last handed over, and pushes only the
// differences; `force` pushes them all. Without a handle it returns before touching m_applied, so
// a later call still sees the changes.
void Rigidbody::ApplySettings(bool force) {
    if (!m_handle.valid()) return;
    PhysicsWorld& w = World();
    RigidbodyDesc& a = m_applied;
    if (force || mass != a.mass) {
        // A zero, negative or non-finite mass is not passed on: the body keeps the mass it had.
        if (std::isfinite(mass) && mass > 0) w.SetMass(m_handle, mass);
        a.mass = mass;
    }
    if (force || drag != a.drag || angularDrag != a.angularDrag) {
        w.SetDrag(m_handle, drag, angularDrag);
        a.drag = drag;
        a.angularDrag = angularDrag;
    }
    if (force || isKinematic != a.isKinematic) {
        w.SetKinematic(m_handle, isKinematic);
        a.isKinematic = isKinematic;
    }
    if (force || useGravity != a.useGravity) {
        w.SetUseGravity(m_handle, useGravity);
        a.useGravity = useGravity;
    }
    if (force || constraints != a.constraints) {
        w.SetConstraints(m_handle, constraints);
        a.constraints = constraints;
    }
    if (force || collisionDetectionMode != a.collisionDetectionMode) {
        w.SetCollisionDetectionMode(m_handle, collisionDetectionMode);
        a.collisionDetectionMode = collisionDetectionMode;
    }
    if (force || detectCollisions != a.detectCollisions) {
        w.SetDetectCollisions(m_handle, detectCollisions);
        a.detectCollisions = detectCollisions;
    }
}

// Velocities given while the body is out of the world (switched off, or just
// switched on and not yet synced) wait for it and are given when it comes in.
Vector3 Rigidbody::velocity() const { return InWorld() ? World().GetVelocity(m_handle) : m_pendingVelocity; }
void Rigidbody::SetVelocity(const Vector3& v) {
    ApplySettings(false);  // a body made kinematic this frame has no velocity to set
    if (InWorld()) World().SetVelocity(m_handle, v);
    else m_pendingVelocity = v;
}
Vector3 Rigidbody::angularVelocity() const {
    return InWorld() ? World().GetAngularVelocity(m_handle) : m_pendingAngularVelocity;
}
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    ApplySettings(false);
    if (InWorld()) World().SetAngularVelocity(m_handle, w);
    else m_pendingAngularVelocity = w;
}
Vector3 Rigidbody::position() const {
    return InWorld() ? World().GetBodyPose(m_handle).position : transform()->position();
}
Quaternion Rigidbody::rotation() const {
    return InWorld() ? World().GetBodyPose(m_handle).rotation : transform()->rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Settings first, so that a mass or kinematic switch changed just before this call already
    // counts for the force.
    ApplySettings(false);
    if (Ready()) World().AddForce(m_handle, force, mode);
}
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    ApplySettings(false);
    if (Ready()) World().AddTorque(m_handle, torque, mode);
}
void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& at, ForceMode mode) {
    ApplySettings(false);
    if (Ready()) World().AddForceAtPosition(m_handle, force, at, mode);
}

// The blast point is lowered by `upwards` before the direction is taken: with upwards 1, a body
// level with the blast is pushed partly up. A radius of zero or less means no limit and no fading.
void Rigidbody::AddExplosionForce(float force, const Vector3& at, float radius, float upwards, ForceMode mode) {
    Vector3 center = position();
    Vector3 from = at - Vector3(0, upwards, 0);
    Vector3 d = center - from;
    float dist = glm::length(d);
    if (radius > 0 && dist > radius) return;
    // Linear fading: at distance 4 with radius 10 the factor is 0.6, so a force of 100 pushes with
    // 60.
    float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    // At the blast point itself there is no direction to normalise; straight up avoids dividing by
    // zero.
    Vector3 dir = dist > 1e-5f ? d / dist : Vector3(0, 1, 0);
    AddForceAtPosition(dir * force * falloff, center, mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Vec3::IsFinite(p)) return;
    // The first move since the last target was used starts from the current pose, so moving only
    // the position keeps the rotation, and a MoveRotation that follows adds to the same target.
    if (!m_hasMoveTarget) m_moveTarget = {position(), rotation()};
    m_moveTarget.position = p;
    m_hasMoveTarget = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!Quat::IsFinite(q)) return;
    if (!m_hasMoveTarget) m_moveTarget = {position(), rotation()};
    m_moveTarget.rotation = glm::normalize(q);
    m_hasMoveTarget = true;
}

bool Rigidbody::IsSleeping() const { return InWorld() && World().IsSleeping(m_handle); }
void Rigidbody::Sleep() {
    if (Ready()) World().Sleep(m_handle);
}
void Rigidbody::WakeUp() {
    if (Ready()) World().WakeUp(m_handle);
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("detectCollisions", &Rigidbody::detectCollisions);
    t.Field("constraints", &Rigidbody::constraints);
    t.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    // Properties rather than fields, because a write has to reach the simulation or wait in the
    // pending velocity.
    t.template Property<Vector3>(
        "velocity", [](const Rigidbody& r) { return r.velocity(); }, [](Rigidbody& r, const Vector3& v) { r.SetVelocity(v); });
    t.template Property<Vector3>(
        "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
        [](Rigidbody& r, const Vector3& v) { r.SetAngularVelocity(v); });
    t.Operation("WakeUp", &Rigidbody::WakeUp);
    t.Operation("Sleep", &Rigidbody::Sleep);
}

}  // namespace engine
