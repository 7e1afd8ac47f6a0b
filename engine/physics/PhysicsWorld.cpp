/*
 * Wraps Bullet behind generation-checked handles: callers describe bodies and colliders with plain
 * structs, and the records behind the handles own the Bullet objects. Setters look up the record,
 * return quietly if the handle is stale, store the new value in its `desc` and then pass it to
 * Bullet or rebuild what depends on it. Changes to geometry also go through Touch, which raises
 * the per-layer counters that GeometryRevision sums. Step applies pending kinematic targets, runs
 * one simulation step, realigns separate collider objects and collects contacts, whose events wait
 * until TakeEvents or ClearEvents.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"
#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace detail;

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<BulletWorld>()) {}
// Defaulted here rather than in the header because deleting the implementation needs the complete
// BulletWorld type.
PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------- settings

void PhysicsWorld::SetGravity(const Vector3& g) {
    // A NaN or infinity would spread into every falling body's velocity, so the old gravity stays
    // in force.
    if (!Vec3::IsFinite(g)) {
        Debug::LogWarning("Physics: gravity must be a finite vector; kept ", m_impl->gravity.x, ",", m_impl->gravity.y,
                          ",", m_impl->gravity.z);
        return;
    }
    m_impl->gravity = g;
    m_impl->world->setGravity(ToBt(g));
    // Bullet's own setGravity hands the new value only to bodies that are awake. This loop also
    // reaches sleeping ones and wakes them, so a resting body reacts to the change at once.
    for (auto& b : m_impl->bodies)
        if (b && b->alive && b->desc.useGravity && !b->desc.isKinematic) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}
Vector3 PhysicsWorld::gravity() const { return m_impl->gravity; }

// Keeps the matrix symmetric by writing both rows. With a=3, b=8 and collide=false, bit 8 of row 3
// and bit 3 of row 8 are cleared; if a equals b, the same bit is simply written twice.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogWarning("Physics: layer out of range in SetLayerCollision: ", a, ", ", b);
        return;
    }
    // Refiltering walks all colliders and bodies, so an unchanged setting leaves early.
    if (m_impl->LayersCollide(a, b) == collide) return;  // nothing to re-filter
    auto set = [&](int x, int y) {
        if (collide) m_impl->layerMatrix[x] |= (1u << y);
        else m_impl->layerMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Pairs already found must be asked again.
    for (auto& c : m_impl->colliders)
        if (c && c->alive && c->inWorld && c->object && (c->desc.layer == a || c->desc.layer == b ||
                                                         (c->character && (c->character->desc.layer == a || c->character->desc.layer == b))))
            m_impl->RefilterCollider(*c);
    // Bodies are refiltered whatever their layer, since one body can carry colliders of several
    // layers.
    for (auto& body : m_impl->bodies)
        if (body && body->alive) m_impl->RefilterBody(*body);
}
bool PhysicsWorld::LayersCollide(int a, int b) const { return m_impl->LayersCollide(a, b); }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { m_impl->queriesHitTriggers = hit; }
bool PhysicsWorld::queriesHitTriggers() const { return m_impl->queriesHitTriggers; }

// ---------------------------------------------------------------- bodies

BodyHandle PhysicsWorld::CreateBody(const RigidbodyDesc& desc) {
    BulletWorld& w = *m_impl;
    // The slot may have belonged to an earlier body, so the lists and flags below are reset rather
    // than assumed empty.
    uint32_t slot = TakeSlot(w.bodies, w.freeBodies, w.firstGeneration);
    BodyRec& b = *w.bodies[slot];
    b.alive = true;
    b.index = slot;
    b.desc = desc;
    b.colliders.clear();
    b.childColliders.clear();
    b.hasTarget = false;
    b.parked = false;
    PhysicsPose pose = desc.pose;
    if (!IsFinitePose(pose)) {
        Debug::LogWarning("Physics: body created with a non-finite pose; placed at the origin");
        pose = PhysicsPose{};
    }
    // Normalized because Bullet turns the quaternion into a rotation matrix and expects unit
    // length.
    pose.rotation = glm::normalize(pose.rotation);
    // The compound lives as long as the body and gathers its solid collider shapes; it starts out
    // empty.
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    // Bullet treats a mass of zero as a static body, hence the small floor. No motion state is
    // passed, so the world transform on the body itself is the one source of its pose.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-6f), nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setWorldTransform(ToBt(pose));
    // The interpolation transform must match the start pose: Bullet derives a kinematic body's
    // velocity from the difference between the two.
    b.body->setInterpolationWorldTransform(ToBt(pose));
    // Lower than Bullet's defaults, so slowly moving bodies stay awake longer.
    b.body->setSleepingThresholds(0.05f, 0.05f);
    w.UpdateMassProps(b);
    w.AddBodyToWorld(b);
    ++w.liveBodies;
    return b.handle();
}

void PhysicsWorld::DestroyBody(BodyHandle h) {
    BulletWorld& w = *m_impl;
    BodyRec* b = w.Body(h);
    // A stale or empty handle makes this a no-op, so destroying twice does no harm.
    if (!b) return;
    // Colliders stay, as free colliders where they are now.
    std::vector<uint32_t> attached = b->colliders;
    // Works on a copy because AttachCollider erases each slot from `b->colliders` during the loop.
    // The world pose is read before detaching, while the collider's relative pose can still be
    // combined with the body's.
    for (uint32_t slot : attached) {
        ColliderRec& c = *w.colliders[slot];
        PhysicsPose world = FromBt(w.ColliderWorldTransform(c));
        AttachCollider(c.handle(), BodyHandle{}, world);
    }
    // The body leaves the world before its Bullet object is freed, and the body object goes before
    // the compound it points to.
    w.RemoveBodyFromWorld(*b);
    b->body.reset();
    b->compound.reset();
    b->alive = false;
    // Raising the generation makes all handles to this body stale before the slot is offered for
    // reuse.
    ++b->generation;
    w.freeBodies.push_back(h.index);
    --w.liveBodies;
}

bool PhysicsWorld::IsValid(BodyHandle h) const { return m_impl->Body(h) != nullptr; }

// Takes the body out of the simulation but keeps its record, shapes and handle, so UnparkBody can
// bring it back without building anything anew. Touching pairs end now, and a kinematic target
// still waiting is dropped.
void PhysicsWorld::ParkBody(BodyHandle h) {
    BulletWorld& w = *m_impl;
    BodyRec* b = w.Body(h);
    if (!b || b->parked) return;
    TouchBody(h);
    w.RemoveBodyFromWorld(*b);
    b->parked = true;
    b->hasTarget = false;
    for (uint32_t slot : b->colliders) w.ExitPairsOf(slot);
}

void PhysicsWorld::UnparkBody(BodyHandle h, const PhysicsPose& pose) {
    BulletWorld& w = *m_impl;
    BodyRec* b = w.Body(h);
    if (!b || !b->parked) return;
    b->parked = false;
    b->hasTarget = false;
    // Motion from before parking must not carry over: velocities, gathered forces and the recorded
    // pre-step velocity all start from zero.
    btRigidBody& r = *b->body;
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.clearForces();
    b->velocityBeforeStep = btVector3(0, 0, 0);
    if (IsFinitePose(pose)) {
        PhysicsPose p = pose;
        p.rotation = glm::normalize(p.rotation);
        r.setWorldTransform(ToBt(p));
        // Setting both transforms makes this a jump; otherwise a kinematic body would get a
        // velocity from the distance between its old and new place.
        r.setInterpolationWorldTransform(ToBt(p));
    } else {
        Debug::LogWarning("Physics: body switched on at a non-finite pose; kept where it was");
    }
    r.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    r.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    w.AddBodyToWorld(*b);
    if (!b->desc.isKinematic) r.activate(true);
    TouchBody(h);
}

bool PhysicsWorld::IsParked(BodyHandle h) const {
    const BodyRec* b = m_impl->Body(h);
    return b && b->parked;
}

// A stale handle yields the default pose, the origin without rotation, so callers that must tell
// the two apart should ask IsValid.
PhysicsPose PhysicsWorld::GetBodyPose(BodyHandle h) const {
    const BodyRec* b = m_impl->Body(h);
    return b ? FromBt(b->body->getWorldTransform()) : PhysicsPose{};
}

// Teleports the body at once, without giving it velocity from the jump. Its existing velocity is
// kept and the body is woken. For a kinematic body that should push others on its way, use
// MoveBody.
void PhysicsWorld::SetBodyPose(BodyHandle h, const PhysicsPose& pose) {
    BulletWorld& w = *m_impl;
    BodyRec* b = w.Body(h);
    if (!b) return;
    if (!IsFinitePose(pose)) {
        Debug::LogWarning("Physics: ignored a non-finite body pose");
        return;
    }
    PhysicsPose p = pose;
    p.rotation = glm::normalize(p.rotation);
    btTransform t = ToBt(p);
    b->body->setWorldTransform(t);
    b->body->setInterpolationWorldTransform(t);
    // A target left from an earlier MoveBody would overwrite this pose at the next Step.
    b->hasTarget = false;
    TouchBody(h);
    if (!b->body->getBroadphaseHandle()) w.AddBodyToWorld(*b);
    else w.world->updateSingleAabb(b->body.get());
    b->body->activate(true);
    // Colliders with a collision object of their own are not part of the body's shape and have to
    // be moved along separately.
    w.SyncAttachedObjects(*b);
}

// A kinematic body only stores the target, which Step applies; of several calls before one step,
// the last wins. Other bodies are teleported immediately through SetBodyPose.
void PhysicsWorld::MoveBody(BodyHandle h, const PhysicsPose& pose) {
    BodyRec* b = m_impl->Body(h);
    if (!b) return;
    if (!IsFinitePose(pose)) {
        Debug::LogWarning("Physics: ignored a non-finite body target");
        return;
    }
    if (!b->desc.isKinematic) {
        SetBodyPose(h, pose);
        return;
    }
    PhysicsPose p = pose;
    p.rotation = glm::normalize(p.rotation);
    b->target = ToBt(p);
    b->hasTarget = true;
    TouchBody(h);
}

Vector3 PhysicsWorld::GetVelocity(BodyHandle h) const {
    const BodyRec* b = m_impl->Body(h);
    return b ? FromBt(b->body->getLinearVelocity()) : Vector3(0);
}
void PhysicsWorld::SetVelocity(BodyHandle h, const Vector3& v) {
    BodyRec* b = m_impl->Body(h);
    if (!b || !Vec3::IsFinite(v)) return;
    // The linear factor is zero on frozen axes, so with Y frozen a request of (3, 5, 0) becomes
    // (3, 0, 0).
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
    b->body->activate(true);
}
Vector3 PhysicsWorld::GetAngularVelocity(BodyHandle h) const {
    const BodyRec* b = m_impl->Body(h);
    return b ? FromBt(b->body->getAngularVelocity()) : Vector3(0);
}
void PhysicsWorld::SetAngularVelocity(BodyHandle h, const Vector3& v) {
    BodyRec* b = m_impl->Body(h);
    if (!b || !Vec3::IsFinite(v)) return;
    b->body->setAngularVelocity(ToBt(v) * b->body->getAngularFactor());
    b->body->activate(true);
}

// Force and Acceleration add to Bullet's force accumulator and act during the next step; Impulse
// and VelocityChange alter the velocity immediately. The mass-independent modes multiply by mass
// because Bullet divides by it: at mass 4, an acceleration of 2 is applied as a force of 8, which
// gives 2 again.
void PhysicsWorld::AddForce(BodyHandle h, const Vector3& force, ForceMode mode) {
    BodyRec* b = m_impl->Body(h);
    if (!b || b->desc.isKinematic || !Vec3::IsFinite(force)) return;
    btRigidBody& r = *b->body;
    btVector3 f = ToBt(force);
    float mass = std::max(b->desc.mass, 1e-6f);
    switch (mode) {
    case ForceMode::Force: r.applyCentralForce(f); break;
    case ForceMode::Acceleration: r.applyCentralForce(f * mass); break;
    case ForceMode::Impulse: r.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: r.applyCentralImpulse(f * mass); break;
    }
    // Bullet does not integrate sleeping bodies, so without waking it the push would have no
    // visible effect.
    r.activate(true);
}

void PhysicsWorld::AddTorque(BodyHandle h, const Vector3& torque, ForceMode mode) {
    BodyRec* b = m_impl->Body(h);
    if (!b || b->desc.isKinematic || !Vec3::IsFinite(torque)) return;
    btRigidBody& r = *b->body;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: r.applyTorque(t); break;
    case ForceMode::Impulse: r.applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
        // Independent of the inertia: scale by it so the change is what was asked.
        btVector3 inertiaLocal = r.getLocalInertia();
        btMatrix3x3 basis = r.getWorldTransform().getBasis();
        btVector3 local = basis.transpose() * t;
        local = local * inertiaLocal;
        btVector3 scaled = basis * local;
        if (mode == ForceMode::Acceleration) r.applyTorque(scaled);
        else r.applyTorqueImpulse(scaled);
        break;
    }
    }
    r.activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyHandle h, const Vector3& force, const Vector3& position, ForceMode mode) {
    BodyRec* b = m_impl->Body(h);
    if (!b || b->desc.isKinematic || !Vec3::IsFinite(force) || !Vec3::IsFinite(position)) return;
    btRigidBody& r = *b->body;
    // `position` is in world space, while Bullet wants the offset from the centre of mass, which
    // is the origin of the body's transform.
    btVector3 rel = ToBt(position) - r.getWorldTransform().getOrigin();
    btVector3 f = ToBt(force);
    float mass = std::max(b->desc.mass, 1e-6f);
    switch (mode) {
    case ForceMode::Force: r.applyForce(f, rel); break;
    case ForceMode::Acceleration: r.applyForce(f * mass, rel); break;
    case ForceMode::Impulse: r.applyImpulse(f, rel); break;
    // Scaling by mass makes only the linear change independent of the body; the spin still depends
    // on its inertia.
    case ForceMode::VelocityChange: r.applyImpulse(f * mass, rel); break;
    }
    r.activate(true);
}

void PhysicsWorld::SetMass(BodyHandle h, float mass) {
    BodyRec* b = m_impl->Body(h);
    if (!b) return;
    // Rejected rather than clamped, so `desc.mass` stays positive after each accepted call.
    if (!std::isfinite(mass) || mass <= 0) {
        Debug::LogWarning("Physics: mass must be positive; kept ", b->desc.mass);
        return;
    }
    b->desc.mass = mass;
    m_impl->UpdateMassProps(*b);
}
float PhysicsWorld::GetMass(BodyHandle h) const {
    const BodyRec* b = m_impl->Body(h);
    return b ? b->desc.mass : 0.0f;
}
void PhysicsWorld::SetDrag(BodyHandle h, float drag, float angularDrag) {
    BodyRec* b = m_impl->Body(h);
    if (!b) return;
    // Non-finite values fall back to the defaults of RigidbodyDesc, 0 and 0.05, whereas SetMass
    // keeps the old value.
    b->desc.drag = std::isfinite(drag) ? drag : 0.0f;
    b->desc.angularDrag = std::isfinite(angularDrag) ? angularDrag : 0.05f;
    m_impl->UpdateMassProps(*b);
}

// Switches between simulated and driven motion. The body leaves the world, its shapes are released
// and rebuilt where needed, and RebuildBody puts it together again; the order matters because
// Bullet holds raw pointers to the shapes.
void PhysicsWorld::SetKinematic(BodyHandle h, bool kinematic) {
    BulletWorld& w = *m_impl;
    BodyRec* b = w.Body(h);
    if (!b || b->desc.isKinematic == kinematic) return;
    b->desc.isKinematic = kinematic;
    b->hasTarget = false;
    // Mesh colliders change between triangle mesh (kinematic) and hull (dynamic);
    // the body's compound lets go of the old shapes first.
    w.RemoveBodyFromWorld(*b);
    btCompoundShape& compound = *b->compound;
    // The body may be using a single child shape directly instead of the compound, so it is
    // pointed back at the compound before that shape can be replaced.
    b->body->setCollisionShape(&compound);
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    for (uint32_t slot : b->colliders) {
        ColliderRec& c = *w.colliders[slot];
        // The flag asks for the dynamic form, so turning kinematic off builds hulls. Triggers are
        // left alone, as they are not part of the body's solid shape.
        if (!c.desc.isTrigger && c.desc.shape.kind == ShapeKind::Mesh) w.BuildShape(c, !kinematic);
    }
    for (uint32_t slot : b->colliders) {
        ColliderRec& c = *w.colliders[slot];
        if (c.object && c.object->getBroadphaseHandle()) w.RefilterCollider(c);
    }
    w.RebuildBody(*b);
    if (!kinematic) b->body->activate(true);
}
bool PhysicsWorld::IsKinematic(BodyHandle h) const {
    const BodyRec* b = m_impl->Body(h);
    return b && b->desc.isKinematic;
}
void PhysicsWorld::SetUseGravity(BodyHandle h, bool useGravity) {
    BodyRec* b = m_impl->Body(h);
    if (!b) return;
    b->desc.useGravity = useGravity;
    m_impl->UpdateMassProps(*b);
    b->body->activate(true);
}
void PhysicsWorld::SetConstraints(BodyHandle h, RigidbodyConstraints constraints) {
    BodyRec* b = m_impl->Body(h);
    if (!b) return;
    b->desc.constraints = constraints;
    // Must come first: it brings the linear and angular factors in line with the new constraints,
    // and the lines below multiply by them.
    m_impl->UpdateMassProps(*b);
    // Freezing stops motion on the frozen axes at once.
    b->body->setLinearVelocity(b->body->getLinearVelocity() * b->body->getLinearFactor());
    b->body->setAngularVelocity(b->body->getAngularVelocity() * b->body->getAngularFactor());
}
void PhysicsWorld::SetCollisionDetectionMode(BodyHandle h, CollisionDetectionMode mode) {
    BodyRec* b = m_impl->Body(h);
    if (!b) return;
    b->desc.collisionDetectionMode = mode;
    m_impl->UpdateMassProps(*b);
}
// Unlike parking, this leaves the body simulated: it still moves and falls but no longer touches
// anything.
void PhysicsWorld::SetDetectCollisions(BodyHandle h, bool detect) {
    BodyRec* b = m_impl->Body(h);
    if (!b || b->desc.detectCollisions == detect) return;
    b->desc.detectCollisions = detect;
    m_impl->RefilterBody(*b);
    if (!detect) {
        // Touches end now, as when the colliders are switched off.
        for (uint32_t slot : b->colliders) m_impl->ExitPairsOf(slot);
    }
    b->body->activate(true);
}
bool PhysicsWorld::IsSleeping(BodyHandle h) const {
    const BodyRec* b = m_impl->Body(h);
    return b && b->body->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(BodyHandle h) {
    if (BodyRec* b = m_impl->Body(h)) b->body->activate(true);
}
// Velocities are cleared first, or the body would resume its old motion when woken. Kinematic
// bodies are skipped, since their motion is set from outside.
void PhysicsWorld::Sleep(BodyHandle h) {
    BodyRec* b = m_impl->Body(h);
    if (!b || b->desc.isKinematic) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}
void PhysicsWorld::SetBodyUserData(BodyHandle h, void* userData) {
    if (BodyRec* b = m_impl->Body(h)) b->desc.userData = userData;
}

// ---------------------------------------------------------------- colliders

static uint32_t NewColliderSlot(BulletWorld& w) {
    uint32_t slot = TakeSlot(w.colliders, w.freeColliders, w.firstGeneration);
    ColliderRec& c = *w.colliders[slot];
    c.alive = true;
    c.index = slot;
    c.inWorld = false;
    c.childIndex = -1;
    c.object.reset();
    c.character.reset();
    ++w.liveColliders;
    return slot;
}

ColliderHandle PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    BulletWorld& w = *m_impl;
    uint32_t slot = NewColliderSlot(w);
    ColliderRec& c = *w.colliders[slot];
    c.desc = desc;
    // A non-finite pose is stored as given; a later SetColliderPose with a finite one puts the
    // collider into the world.
    if (!IsFinitePose(c.desc.pose)) Debug::LogWarning("Physics: collider created with a non-finite pose");
    else c.desc.pose.rotation = glm::normalize(c.desc.pose.rotation);
    BodyRec* b = w.Body(desc.body);
    // Only a handle that was set but no longer resolves is worth a warning; an empty one simply
    // means a free collider.
    if (desc.body.valid() && !b) {
        Debug::LogWarning("Physics: collider attached to a body that no longer exists; left free");
        c.desc.body = {};
    }
    if (c.desc.layer < 0 || c.desc.layer > 31) {
        Debug::LogWarning("Physics: collider layer ", c.desc.layer, " out of range; using 0");
        c.desc.layer = 0;
    }
    // The second argument is true only on a dynamic body, where a mesh has to become a hull. Free
    // colliders and those on kinematic bodies keep the triangle mesh.
    w.BuildShape(c, b && !b->desc.isKinematic);
    if (b) b->colliders.push_back(slot);
    w.AddColliderToWorld(c);
    Touch(c.desc.layer);
    return c.handle();
}

void PhysicsWorld::DestroyCollider(ColliderHandle h) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c) return;
    // Done while the layer is still known, because `desc` is reset further down.
    Touch(c->desc.layer);
    w.RemoveColliderFromWorld(*c);
    w.ExitPairsOf(c->index);
    if (BodyRec* b = w.BodyOf(*c)) {
        // The slot leaves the list before the body is rebuilt, so the rebuild no longer picks it
        // up. Only afterwards is the shape freed, as the old compound could still point to it.
        b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), h.index), b->colliders.end());
        w.RebuildBody(*b);
    }
    c->object.reset();
    c->shape.reset();
    c->meshInterface.reset();
    c->character.reset();
    // Resetting the description also lets go of the shared mesh or heightfield data.
    c->desc = ColliderDesc{};
    c->alive = false;
    ++c->generation;
    w.freeColliders.push_back(h.index);
    --w.liveColliders;
}

bool PhysicsWorld::IsValid(ColliderHandle h) const { return m_impl->Collider(h) != nullptr; }

// Replaces the shape while the collider is out of the world, keeping its handle, pose and body.
// Character capsules are refused here, as in the pose, trigger and attach calls.
void PhysicsWorld::SetColliderShape(ColliderHandle h, const PhysicsShape& shape) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c || c->character) return;
    Touch(c->desc.layer);
    w.RemoveColliderFromWorld(*c);
    c->desc.shape = shape;
    // Clears the object's pointer before BuildShape replaces the shape it refers to.
    if (c->object) c->object->setCollisionShape(nullptr);
    BodyRec* b = w.BodyOf(*c);
    w.BuildShape(*c, b && !b->desc.isKinematic);
    w.AddColliderToWorld(*c);
}

// Takes a world pose for a free collider and a pose relative to the body for an attached one. A
// non-finite pose removes the collider from the world but is remembered, so the next finite pose
// brings it back.
void PhysicsWorld::SetColliderPose(ColliderHandle h, const PhysicsPose& pose) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c || c->character) return;
    Touch(c->desc.layer);
    if (!IsFinitePose(pose)) {
        if (c->inWorld) Debug::LogWarning("Physics: collider given a non-finite pose; taken out of the world");
        w.RemoveColliderFromWorld(*c);
        c->desc.pose = pose;
        return;
    }
    PhysicsPose p = pose;
    p.rotation = glm::normalize(p.rotation);
    // Read before the stored pose is overwritten, since the next decision depends on the old one.
    const bool wasFinite = IsFinitePose(c->desc.pose);
    c->desc.pose = p;
    if (!wasFinite || !c->inWorld) {
        w.AddColliderToWorld(*c);
        return;
    }
    if (c->object && c->object->getBroadphaseHandle()) {
        // `shapeOffset` is the shape's own placement within the collider, so it is applied last,
        // after body and collider pose.
        btTransform t = w.ColliderWorldTransform(*c) * c->shapeOffset;
        c->object->setWorldTransform(t);
        c->object->setInterpolationWorldTransform(t);
        w.world->updateSingleAabb(c->object.get());
    } else if (BodyRec* b = w.BodyOf(*c); b && c->childIndex >= 0) {
        // A solid collider on a body is a child of the compound, and moving it means updating that
        // child and then the body's broadphase box.
        if (b->body->getCollisionShape() == b->compound.get()) {
            b->compound->updateChildTransform(c->childIndex, ToBt(p) * c->shapeOffset, true);
            w.world->updateSingleAabb(b->body.get());
        } else {
            w.RebuildBody(*b);  // the one shape used directly is no longer at the origin
        }
    }
}

PhysicsPose PhysicsWorld::GetColliderWorldPose(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return c ? FromBt(m_impl->ColliderWorldTransform(*c)) : PhysicsPose{};
}

void PhysicsWorld::SetColliderEnabled(ColliderHandle h, bool enabled) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c || c->desc.enabled == enabled) return;
    Touch(c->desc.layer);
    if (!enabled) {
        w.RemoveColliderFromWorld(*c);
        c->desc.enabled = false;
        // Triggers are not part of the body's solid shape, so only solid colliders call for a
        // rebuild.
        if (BodyRec* b = w.BodyOf(*c); b && !c->desc.isTrigger) w.RebuildBody(*b);
    } else {
        c->desc.enabled = true;
        if (c->character) c->character->desc.enabled = true;
        w.AddColliderToWorld(*c);
    }
}

// Solid and trigger colliders are represented differently, so the collider leaves the world, loses
// its object and is added again under the new role. The body is rebuilt after the flag changes, so
// that its solid shape reflects it.
void PhysicsWorld::SetColliderTrigger(ColliderHandle h, bool trigger) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c || c->character || c->desc.isTrigger == trigger) return;
    Touch(c->desc.layer);
    w.RemoveColliderFromWorld(*c);
    if (c->object) c->object.reset();
    c->desc.isTrigger = trigger;
    BodyRec* b = w.BodyOf(*c);
    if (b) w.RebuildBody(*b);
    w.AddColliderToWorld(*c);
}

void PhysicsWorld::SetColliderLayer(ColliderHandle h, int layer) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c) return;
    if (layer < 0 || layer > 31) {
        Debug::LogWarning("Physics: layer ", layer, " out of range; kept ", c->desc.layer);
        return;
    }
    if (c->character) c->character->desc.layer = layer;
    if (c->desc.layer == layer && !c->character) return;
    // Both counters rise: results cached for the old layer lose this collider, and those for the
    // new layer gain it.
    Touch(c->desc.layer);
    Touch(layer);
    c->desc.layer = layer;
    w.RefilterCollider(*c);
}

void PhysicsWorld::SetColliderSurface(ColliderHandle h, const PhysicsSurface& surface) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c) return;
    c->desc.surface = surface;
    if (c->object) {
        c->object->setFriction(surface.friction);
        c->object->setRestitution(surface.bounciness);
    } else if (BodyRec* b = w.BodyOf(*c); b && !b->childColliders.empty() && b->childColliders[0] == c->index) {
        b->body->setFriction(surface.friction);
        b->body->setRestitution(surface.bounciness);
    }
}

// Moves a collider between bodies, or frees it if `body` is empty or stale. `pose` is then read as
// relative to the new body, or as a world pose when there is none; it is not converted from the
// old one.
void PhysicsWorld::AttachCollider(ColliderHandle h, BodyHandle body, const PhysicsPose& pose) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c || c->character) return;
    Touch(c->desc.layer);
    BodyRec* oldBody = w.BodyOf(*c);
    BodyRec* newBody = w.Body(body);
    w.RemoveColliderFromWorld(*c);
    c->object.reset();
    if (oldBody) {
        oldBody->colliders.erase(std::remove(oldBody->colliders.begin(), oldBody->colliders.end(), h.index),
                                 oldBody->colliders.end());
        // Cleared before the rebuild, so the old body no longer counts this collider as its own.
        c->desc.body = {};
        w.RebuildBody(*oldBody);
    }
    c->desc.body = newBody ? newBody->handle() : BodyHandle{};
    c->desc.pose = pose;
    if (IsFinitePose(pose)) c->desc.pose.rotation = glm::normalize(pose.rotation);
    // Only a mesh takes a different form on a dynamic body; other shapes are kept as they are.
    if (c->desc.shape.kind == ShapeKind::Mesh) w.BuildShape(*c, newBody && !newBody->desc.isKinematic);
    if (newBody) newBody->colliders.push_back(h.index);
    w.AddColliderToWorld(*c);
}

BodyHandle PhysicsWorld::GetColliderBody(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return c ? c->desc.body : BodyHandle{};
}
void* PhysicsWorld::GetColliderUserData(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return c ? c->desc.userData : nullptr;
}
void PhysicsWorld::SetColliderUserData(ColliderHandle h, void* userData) {
    if (ColliderRec* c = m_impl->Collider(h)) {
        c->desc.userData = userData;
        if (c->character) c->character->desc.userData = userData;
    }
}

// Returns false and leaves `mn` and `mx` untouched when the collider is not in the world.
bool PhysicsWorld::GetColliderBounds(ColliderHandle h, Vector3& mn, Vector3& mx) const {
    const BulletWorld& w = *m_impl;
    const ColliderRec* c = w.Collider(h);
    if (!c || !c->inWorld) return false;
    btVector3 a, b;
    if (c->object) {
        c->object->getCollisionShape()->getAabb(c->object->getWorldTransform(), a, b);
    } else if (const BodyRec* body = w.BodyOf(*c); body && c->shape) {
        // Without an object of its own, the collider's place is the body's transform, then its
        // relative pose, then the shape offset.
        c->shape->getAabb(body->body->getWorldTransform() * ToBt(c->desc.pose) * c->shapeOffset, a, b);
    } else {
        return false;
    }
    mn = FromBt(a);
    mx = FromBt(b);
    return true;
}

// ---------------------------------------------------------------- simulation

void PhysicsWorld::Step(float dt) {
    BulletWorld& w = *m_impl;
    if (!std::isfinite(dt) || dt <= 0) return;
    w.lastStep = dt;
    // Kinematic targets: Bullet derives the velocity from the move, which is what
    // pushes dynamic bodies along (moving platforms).
    for (auto& b : w.bodies) {
        if (!b || !b->alive) continue;
        // Recorded before the solver changes it, since after the step the velocity from before an
        // impact would be lost.
        b->velocityBeforeStep = b->body->getLinearVelocity();
        if (!b->hasTarget) continue;
        b->body->setWorldTransform(b->target);
        b->hasTarget = false;
    }
    // With zero as the maximum number of substeps, Bullet takes exactly one step of the given
    // length instead of gathering time and splitting it. Called with 0.02, it simulates 0.02
    // seconds.
    w.world->stepSimulation(dt, 0, dt);
    for (auto& b : w.bodies) {
        // Bodies outside the world, such as parked ones, have no broadphase handle and were not
        // simulated.
        if (!b || !b->alive || !b->body->getBroadphaseHandle()) continue;
        if (!b->desc.isKinematic) {
            // A body that blew up to non-finite numbers is stopped where it was.
            PhysicsPose p = FromBt(b->body->getWorldTransform());
            if (!IsFinitePose(p)) {
                Debug::LogWarning("Physics: body became non-finite; reset to its last good pose");
                b->body->setWorldTransform(b->body->getInterpolationWorldTransform());
                b->body->setLinearVelocity(btVector3(0, 0, 0));
                b->body->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        bool hasFreeObjects = false;
        for (uint32_t slot : b->colliders) hasFreeObjects |= w.colliders[slot]->object != nullptr;
        // Separate objects such as triggers follow the body's new pose here, before contacts are
        // collected.
        if (hasFreeObjects) w.SyncAttachedObjects(*b);
    }
    ++w.stepCount;
    w.CollectContacts();
}

const std::vector<PhysicsContactEvent>& PhysicsWorld::PendingEvents() const { return m_impl->events; }
void PhysicsWorld::ClearEvents() { m_impl->events.clear(); }
// Swapping hands over the events without copying, and the world goes on with the caller's emptied
// vector and its capacity. Events raised while the caller works through `out` therefore land in a
// different list.
void PhysicsWorld::TakeEvents(std::vector<PhysicsContactEvent>& out) {
    out.clear();
    out.swap(m_impl->events);
}

// Marks a layer as changed. The counters belong to PhysicsWorld rather than to the implementation,
// so Clear does not reset them.
void PhysicsWorld::Touch(int layer) {
    if (layer >= 0 && layer < 32) ++m_layerRevision[size_t(layer)];
}

// Touches the layers of the attached colliders, since a body has none of its own; a body without
// colliders changes nothing.
void PhysicsWorld::TouchBody(BodyHandle h) {
    if (const BodyRec* b = m_impl->Body(h))
        for (uint32_t slot : b->colliders) Touch(m_impl->colliders[slot]->desc.layer);
}

// Lets callers keep cached query results: while the sum for a mask stays the same, no Touch has
// hit its layers. With mask 5 and counters of 4 on layer 0 and 7 on layer 2 it returns 11, and 12
// after one more change on either. Step itself does not raise it, so bodies moved by the
// simulation are not reflected.
uint64_t PhysicsWorld::GeometryRevision(int layerMask) const {
    uint64_t sum = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (layerMask & (1 << layer)) sum += m_layerRevision[size_t(layer)];
    return sum;
}

int PhysicsWorld::bodyCount() const { return m_impl->liveBodies; }
int PhysicsWorld::colliderCount() const { return m_impl->liveColliders; }
int PhysicsWorld::activePairCount() const {
    int n = 0;
    // Pairs can be on record without touching; those are not counted.
    for (auto& [key, p] : m_impl->pairs) n += p.touching ? 1 : 0;
    return n;
}

// Replaces the whole implementation, dropping bodies, colliders, pairs and pending events, but
// carries over gravity, layer matrix and the trigger setting for queries.
void PhysicsWorld::Clear() {
    Vector3 g = m_impl->gravity;
    auto matrix = m_impl->layerMatrix;
    bool hitTriggers = m_impl->queriesHitTriggers;
    // Handles from before must not name the new world's entries.
    uint32_t nextGeneration = m_impl->firstGeneration;
    for (auto& c : m_impl->colliders)
        if (c) nextGeneration = std::max(nextGeneration, c->generation + 1);
    for (auto& b : m_impl->bodies)
        if (b) nextGeneration = std::max(nextGeneration, b->generation + 1);
    m_impl = std::make_unique<BulletWorld>();
    for (int layer = 0; layer < 32; ++layer) Touch(layer);
    m_impl->firstGeneration = nextGeneration;
    m_impl->layerMatrix = matrix;
    m_impl->queriesHitTriggers = hitTriggers;
    // Goes through the setter so that both the stored value and the new Bullet world receive it.
    SetGravity(g);
}

}  // namespace engine
