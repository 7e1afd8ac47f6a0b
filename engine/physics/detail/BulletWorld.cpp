/*
 * Keeps collider and body records in step with the Bullet world that simulates them. BuildShape
 * turns a description into a Bullet shape; AddColliderToWorld then gives free colliders, triggers
 * and characters their own collision object, or folds a solid into its body through RebuildBody,
 * which refills the compound, redoes the mass properties and adds the body again. Bullet asks
 * PairFilter about new pairs, and the filter reads the records back through user pointers. Changes
 * to what it reads need the Refilter methods. The last functions decide what queries may report.
 */
#include "engine/physics/detail/BulletWorld.h"

#include "engine/core/Debug.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

// A rotation of almost zero length is refused too, since it cannot be normalised into a direction.
bool IsFinitePose(const PhysicsPose& p) {
    return Vec3::IsFinite(p.position) && Quat::IsFinite(p.rotation) &&
           std::fabs(glm::length(p.rotation)) > 1e-6f;
}

BulletWorld::BulletWorld() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>(*this);
    // Bullet asks the filter before a pair enters the cache and not again while the pair stays
    // there, so a changed layer or flag has no effect on existing pairs until the object is taken
    // out and put back.
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // Static colliders are re-boxed explicitly when they move.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(gravity));
    // One row per layer, one bit for each layer it meets: all ones lets everything collide.
    layerMatrix.fill(0xFFFFFFFFu);
    colliders.emplace_back();  // slot 0 means "none"
    bodies.emplace_back();
    overlapStack.reserve(256);
}

BulletWorld::~BulletWorld() {
    // Objects must leave the world before they are freed.
    for (auto& c : colliders)
        if (c && c->object && c->object->getBroadphaseHandle()) world->removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b && b->body && b->body->getBroadphaseHandle()) world->removeRigidBody(b->body.get());
}

// Index 0 and indices past the end give null, and so does a handle whose generation differs from
// the slot's, which keeps an old handle from reaching a record that took over the slot.
ColliderRec* BulletWorld::Collider(ColliderHandle h) {
    if (h.index == 0 || h.index >= colliders.size()) return nullptr;
    ColliderRec* c = colliders[h.index].get();
    return (c && c->alive && c->generation == h.generation) ? c : nullptr;
}
const ColliderRec* BulletWorld::Collider(ColliderHandle h) const {
    return const_cast<BulletWorld*>(this)->Collider(h);
}
BodyRec* BulletWorld::Body(BodyHandle h) {
    if (h.index == 0 || h.index >= bodies.size()) return nullptr;
    BodyRec* b = bodies[h.index].get();
    return (b && b->alive && b->generation == h.generation) ? b : nullptr;
}
const BodyRec* BulletWorld::Body(BodyHandle h) const { return const_cast<BulletWorld*>(this)->Body(h); }
BodyRec* BulletWorld::BodyOf(const ColliderRec& c) { return Body(c.desc.body); }
const BodyRec* BulletWorld::BodyOf(const ColliderRec& c) const { return Body(c.desc.body); }

// Finds the collider behind a Bullet object. The child index works because RebuildBody fills
// childColliders in the same order as the compound. A negative or out-of-range index falls back to
// the first child, which is the right one when a single shape is used without the compound.
ColliderRec* BulletWorld::ColliderOfObject(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<ColliderRec*>(object->getUserPointer());
    if (object->getUserIndex() == kBodyObject) {
        auto* b = static_cast<BodyRec*>(object->getUserPointer());
        if (b->childColliders.empty()) return nullptr;
        size_t i = (childIndex >= 0 && size_t(childIndex) < b->childColliders.size()) ? size_t(childIndex) : 0;
        return colliders[b->childColliders[i]].get();
    }
    return nullptr;
}

// A character counts as one whatever else its record says. A body handle that no longer resolves
// makes the collider static, the same as having no body.
Motion BulletWorld::MotionOf(const ColliderRec& c) const {
    if (c.character) return Motion::Character;
    const BodyRec* b = BodyOf(c);
    if (!b) return Motion::Static;
    return b->desc.isKinematic ? Motion::Kinematic : Motion::Dynamic;
}

// ---------------------------------------------------------------- shapes

bool BulletWorld::BuildShape(ColliderRec& c, bool forDynamicBody) {
    // The old shape is freed before the mesh arrays it reads from. Nothing that still collides may
    // be using it, so the collider has to be out of the world, or its body rebuilt, around this
    // call.
    c.shape.reset();
    c.meshInterface.reset();
    c.shapeOffset.setIdentity();
    c.usable = false;
    if (c.character) return false;  // characters own their capsule
    const PhysicsShape& s = c.desc.shape;
    if (const char* why = s.Problem()) {
        // `usable` stays false on this path, which is what keeps the record alive but out of
        // AddColliderToWorld and RebuildBody.
        Debug::LogWarning("Physics: collider left out of the world: ", why);
        return false;
    }
    c.shapeOffset.setOrigin(ToBt(s.center));
    switch (s.kind) {
    case ShapeKind::Box: {
        btVector3 half = ToBt(glm::abs(s.size) * 0.5f);
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet keeps the margin inside the extents; thin boxes need a thin margin.
        float minHalf = std::min({half.x(), half.y(), half.z()});
        // A box with half extents of 1 gets the usual 0.04; one only 0.02 thick (half 0.01) gets
        // 0.005.
        box->setMargin(std::min(0.04f, minHalf * 0.5f));
        c.shape = std::move(box);
        break;
    }
    case ShapeKind::Sphere: c.shape = std::make_unique<btSphereShape>(s.radius); break;
    case ShapeKind::Capsule: {
        // Bullet wants the length of the straight part, without the caps: height 2 and radius 0.5
        // give 1. A height below the diameter gives 0, which is a sphere.
        float cyl = std::max(s.height - 2.0f * s.radius, 0.0f);
        if (s.direction == 0) c.shape = std::make_unique<btCapsuleShapeX>(s.radius, cyl);
        else if (s.direction == 2) c.shape = std::make_unique<btCapsuleShapeZ>(s.radius, cyl);
        else c.shape = std::make_unique<btCapsuleShape>(s.radius, cyl);
        break;
    }
    case ShapeKind::Mesh: {
        const TriangleMeshData& m = *s.mesh;
        c.shapeOffset.setIdentity();
        if (forDynamicBody) {
            // A moving body needs a convex shape; its mesh stands in as a hull.
            auto hull = std::make_unique<btConvexHullShape>(&m.vertices[0].x, int(m.vertices.size()), int(sizeof(Vector3)));
            hull->setLocalScaling(ToBt(s.meshScale));
            hull->setMargin(0.01f);
            c.shape = std::move(hull);
        } else {
            // Bullet keeps pointers into the vertex and index arrays instead of copying them, so
            // the mesh data must outlive the shape; `meshInterface` holds the array object for the
            // same reason.
            auto arr = std::make_unique<btTriangleIndexVertexArray>(
                int(m.indices.size() / 3), const_cast<int*>(m.indices.data()), int(3 * sizeof(int)),
                int(m.vertices.size()), const_cast<btScalar*>(&m.vertices[0].x), int(sizeof(Vector3)));
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(arr.get(), true);
            if (s.meshScale != Vector3(1, 1, 1)) mesh->setLocalScaling(ToBt(s.meshScale));
            c.meshInterface = std::move(arr);
            c.shape = std::move(mesh);
        }
        break;
    }
    case ShapeKind::Heightfield: {
        const HeightfieldData& h = *s.heightfield;
        auto [lo, hi] = std::minmax_element(h.heights.begin(), h.heights.end());
        float minH = *lo, maxH = *hi;
        // A flat field would have bounds without thickness, so it is given a range of 0.001. The
        // offset further down uses the same widened range and so still matches Bullet's centre.
        if (maxH - minH < 1e-3f) maxH = minH + 1e-3f;
        auto field = std::make_unique<btHeightfieldTerrainShape>(h.samplesX, h.samplesZ, h.heights.data(), minH, maxH,
                                                                 1, false);
        // The shape is built with a spacing of one unit between samples; the scaling stretches it
        // to the real cell size. Like the mesh, it reads the heights in place.
        field->setLocalScaling(btVector3(h.cellSizeX, 1.0f, h.cellSizeZ));
        field->buildAccelerator();
        // Bullet centres the field on its bounds; ours starts at the local origin.
        c.shapeOffset.setOrigin(btVector3(h.SizeX() * 0.5f, (minH + maxH) * 0.5f, h.SizeZ() * 0.5f));
        c.shape = std::move(field);
        break;
    }
    }
    c.usable = true;
    return true;
}

// The pose of the collider itself, without shapeOffset: code that places or tests the Bullet shape
// multiplies the offset in afterwards. `desc.pose` is relative to the body when there is one and
// in world space otherwise. Characters have no rotation.
btTransform BulletWorld::ColliderWorldTransform(const ColliderRec& c) const {
    if (c.character) {
        btTransform t = btTransform::getIdentity();
        t.setOrigin(ToBt(c.character->desc.position + c.character->desc.center));
        return t;
    }
    if (const BodyRec* b = BodyOf(c)) return b->body->getWorldTransform() * ToBt(c.desc.pose);
    return ToBt(c.desc.pose);
}

// ---------------------------------------------------------------- world membership

static bool IsAttachedSolid(const BulletWorld& w, const ColliderRec& c) {
    return !c.character && !c.desc.isTrigger && w.BodyOf(c) != nullptr;
}

// Safe to repeat for a collider already in: the object is updated in place and added only when it
// has no broadphase handle. Disabled, unusable or badly posed colliders are left out, and inWorld
// is then not set.
void BulletWorld::AddColliderToWorld(ColliderRec& c) {
    if (!c.alive || !c.desc.enabled) return;
    if (c.character) {
        if (!c.character->desc.enabled) return;
        if (!c.object->getBroadphaseHandle()) {
            PlaceCharacterObject(c);
            world->addCollisionObject(c.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        }
        c.inWorld = true;
        return;
    }
    if (!c.usable) return;
    // An attached solid has no object of its own. The whole body is rebuilt, and RebuildBody sets
    // inWorld and childIndex for it.
    if (BodyRec* b = BodyOf(c); b && !c.desc.isTrigger) {
        RebuildBody(*b);
        return;
    }
    if (!IsFinitePose(c.desc.pose)) {
        Debug::LogWarning("Physics: collider with a non-finite pose left out of the world");
        return;
    }
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setUserPointer(&c);
    o.setUserIndex(kColliderObject);
    // The three flags are cleared first because the record may have been a trigger or had another
    // body before.
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT |
                                          btCollisionObject::CF_KINEMATIC_OBJECT);
    if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    BodyRec* b = BodyOf(c);
    // A trigger on a body is marked kinematic because it is carried along by SyncAttachedObjects;
    // everything else here stands still.
    flags |= b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setFriction(c.desc.surface.friction);
    o.setRestitution(c.desc.surface.bounciness);
    btTransform t = ColliderWorldTransform(c) * c.shapeOffset;
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    if (!o.getBroadphaseHandle())
        world->addCollisionObject(&o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Bullet skips a pair when both objects are asleep. A trigger that follows a body is kept
    // awake so that its overlaps go on being tested while the things around it rest.
    o.forceActivationState(b ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    c.inWorld = true;
}

void BulletWorld::RemoveColliderFromWorld(ColliderRec& c) {
    // Read before anything else, since both the lines below and the rebuild clear the flag.
    const bool wasIn = c.inWorld;
    if (c.object && c.object->getBroadphaseHandle()) world->removeCollisionObject(c.object.get());
    c.inWorld = false;
    if (IsAttachedSolid(*this, c) && c.childIndex >= 0) {
        c.childIndex = -1;
        // Take it out of the compound: rebuild without it.
        bool enabled = c.desc.enabled;
        // RebuildBody picks children by `enabled`, so the flag is lowered for the length of the
        // call and then restored: the collider leaves the compound while its own setting survives.
        c.desc.enabled = false;
        RebuildBody(*BodyOf(c));
        c.desc.enabled = enabled;
        c.inWorld = false;
    }
    // Last, when the collider is already out of the world and of its body.
    if (wasIn) ExitPairsOf(c.index);
}

// The one place where a body's compound, childColliders and each solid's childIndex and inWorld
// are set, so that they agree. The body ends up in the world again unless it is parked or its pose
// is unusable. With no children left it still moves, but the pair filter refuses it.
void BulletWorld::RebuildBody(BodyRec& b) {
    RemoveBodyFromWorld(b);
    // The compound is refilled rather than made anew: out of the world no pair
    // holds on to its old children, and bodies switched on and off many times a
    // second (pooled projectiles) then allocate nothing.
    if (!b.compound) b.compound = std::make_unique<btCompoundShape>(true, int(b.colliders.size()));
    btCompoundShape* compound = b.compound.get();
    // The body may have been using a child shape directly; it is pointed back at the compound
    // before the children go.
    b.body->setCollisionShape(compound);
    while (compound->getNumChildShapes() > 0) compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    // Removing children does not shrink the compound's bounds and adding only grows them, so they
    // are reset while it is empty.
    compound->recalculateLocalAabb();
    b.childColliders.clear();
    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        if (c.desc.isTrigger || c.character) continue;
        if (c.desc.enabled && c.usable && IsFinitePose(c.desc.pose)) {
            // The index is taken before the push, so it equals the child's place in both the
            // compound and childColliders.
            c.childIndex = int(b.childColliders.size());
            compound->addChildShape(ToBt(c.desc.pose) * c.shapeOffset, c.shape.get());
            b.childColliders.push_back(slot);
            c.inWorld = true;
        } else {
            c.childIndex = -1;
            c.inWorld = false;
        }
    }
    // One collider at the body's origin is used directly: Bullet only sweeps
    // convex shapes for continuous detection, and a compound is not one.
    btCollisionShape* shape = compound;
    if (b.childColliders.size() == 1) {
        const btTransform& t = compound->getChildTransform(0);
        btQuaternion q = t.getRotation();
        // The child transform includes shapeOffset, so a sphere with its centre at (0, 1, 0) stays
        // in the compound. Both w = 1 and w = -1 mean no rotation, hence the inner fabs.
        if (t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f)
            shape = compound->getChildShape(0);
    }
    b.body->setCollisionShape(shape);
    // Surface of the body: the first solid collider's.
    if (!b.childColliders.empty()) {
        const ColliderRec& first = *colliders[b.childColliders[0]];
        b.body->setFriction(first.desc.surface.friction);
        b.body->setRestitution(first.desc.surface.bounciness);
    }
    UpdateMassProps(b);
    AddBodyToWorld(b);
}

// Has to run after the collision shape is set, because inertia and the continuous detection sizes
// are measured from it.
void BulletWorld::UpdateMassProps(BodyRec& b) {
    btRigidBody& r = *b.body;
    const RigidbodyDesc& d = b.desc;
    int flags = r.getCollisionFlags();
    if (d.isKinematic) {
        r.setMassProps(0, btVector3(0, 0, 0));
        // Setting a mass of 0 makes Bullet mark the body static, so the flags are read again
        // afterwards and static is swapped for kinematic.
        flags = (r.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        float mass = std::max(d.mass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (b.compound && b.compound->getNumChildShapes() > 0) b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        // Reached with no shapes, or with a shape that reports no inertia on some axis, where the
        // body could not be turned properly. A mass of 2 then gets 0.2 on each axis. The negated
        // test also catches NaN.
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
            float i = 0.4f * mass * 0.25f;  // a solid ball of radius 0.5
            inertia = btVector3(i, i, i);
        }
        r.setMassProps(mass, inertia);
        flags = r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (d.useGravity && !d.isKinematic) flags &= ~BT_DISABLE_WORLD_GRAVITY;
    r.setCollisionFlags(flags);
    if (d.useGravity && !d.isKinematic) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(ToBt(gravity));
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
    // A frozen axis gets factor 0, which cancels any push along or around it: FreezePositionY
    // alone gives (1, 0, 1).
    auto axis = [&](RigidbodyConstraints f) { return HasFlag(d.constraints, f) ? 0.0f : 1.0f; };
    r.setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                                axis(RigidbodyConstraints::FreezePositionZ)));
    r.setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX), axis(RigidbodyConstraints::FreezeRotationY),
                                 axis(RigidbodyConstraints::FreezeRotationZ)));
    // Drag as a rate: v *= exp(-drag * dt), which Bullet writes as (1 - d)^dt.
    auto damping = [](float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); };
    r.setDamping(damping(d.drag), damping(d.angularDrag));
    if (d.collisionDetectionMode != CollisionDetectionMode::Discrete && b.compound) {
        btVector3 mn, mx;
        b.body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        float minExtent = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
        // Sweeping starts once a step moves the body more than half its thinnest side, the point
        // where it could begin to pass through things. A ball of radius 0.5 gets a threshold of
        // 0.5 and a swept radius of 0.4, kept smaller than the shape itself.
        r.setCcdMotionThreshold(minExtent * 0.5f);
        r.setCcdSweptSphereRadius(minExtent * 0.4f);
    } else {
        r.setCcdMotionThreshold(0);
        r.setCcdSweptSphereRadius(0);
    }
    // The world-space inertia is derived from the mass properties and the orientation, so it is
    // refreshed after they change.
    r.updateInertiaTensor();
}

void BulletWorld::AddBodyToWorld(BodyRec& b) {
    btRigidBody& r = *b.body;
    // A parked body stays out even when one of its colliders changes: the rebuild refreshes its
    // shapes and stops here.
    if (b.parked || r.getBroadphaseHandle()) return;
    const PhysicsPose pose = FromBt(r.getWorldTransform());
    if (!IsFinitePose(pose)) {
        Debug::LogWarning("Physics: body with a non-finite pose left out of the world");
        return;
    }
    r.setUserPointer(&b);
    r.setUserIndex(kBodyObject);
    world->addRigidBody(&r);
    // Kinematic bodies never sleep, so they keep affecting what they touch. A body that has turned
    // dynamic must lose that state or it could never rest, and a sleeping one is woken because its
    // surroundings may have changed. Only the forced call can leave DISABLE_DEACTIVATION.
    if (b.desc.isKinematic) r.forceActivationState(DISABLE_DEACTIVATION);
    else if (r.getActivationState() == DISABLE_DEACTIVATION || r.getActivationState() == ISLAND_SLEEPING)
        r.forceActivationState(ACTIVE_TAG);
    if (!b.desc.useGravity || b.desc.isKinematic) r.setGravity(btVector3(0, 0, 0));
    // The body may have moved while it was out, so its triggers catch up at once.
    SyncAttachedObjects(b);
}

void BulletWorld::RemoveBodyFromWorld(BodyRec& b) {
    if (b.body && b.body->getBroadphaseHandle()) world->removeRigidBody(b.body.get());
}

// Carries the body's separate objects, its triggers, to its current pose. Solids are skipped,
// being part of the body's own shape.
void BulletWorld::SyncAttachedObjects(BodyRec& b) {
    const btTransform& bt = b.body->getWorldTransform();
    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        if (!c.object || !c.object->getBroadphaseHandle()) continue;
        btTransform t = bt * ToBt(c.desc.pose) * c.shapeOffset;
        c.object->setWorldTransform(t);
        c.object->setInterpolationWorldTransform(t);
        // Refreshed here so that queries made before the next step find the trigger in its new
        // place.
        world->updateSingleAabb(c.object.get());
    }
}

// Takes the object out and adds it again, which drops its cached pairs and makes Bullet ask the
// filter anew. Needed after a change to anything Describe reads. A solid on a body has no object,
// so the whole body is refiltered.
void BulletWorld::RefilterCollider(ColliderRec& c) {
    if (!c.inWorld) return;
    if (c.object && c.object->getBroadphaseHandle()) {
        world->removeCollisionObject(c.object.get());
        world->addCollisionObject(c.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (BodyOf(c) || c.character) c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else if (BodyRec* b = BodyOf(c)) {
        RefilterBody(*b);
    }
}

void BulletWorld::RefilterBody(BodyRec& b) {
    if (!b.body->getBroadphaseHandle()) return;
    RemoveBodyFromWorld(b);
    AddBodyToWorld(b);
    // The body's settings also decide the pairs of its triggers, so those are renewed with it.
    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        if (c.object && c.object->getBroadphaseHandle()) {
            world->removeCollisionObject(c.object.get());
            world->addCollisionObject(c.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
            c.object->forceActivationState(DISABLE_DEACTIVATION);
        }
    }
}

// ---------------------------------------------------------------- pair filter

namespace {
// What the pair filter needs to know of one side. `body` 0 means no body, matching the empty slot
// 0, and `layers` is a mask because a body can carry colliders on several layers.
struct Participant {
    Motion motion = Motion::Static;
    bool trigger = false;
    uint32_t layers = 0;
    bool detect = true;
    uint32_t body = 0;
    bool valid = false;
};

Participant Describe(const BulletWorld& w, const btCollisionObject* o) {
    Participant p;
    if (!o) return p;
    if (o->getUserIndex() == kColliderObject) {
        const auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
        p.valid = c->alive;
        if (c->character) {
            p.motion = Motion::Character;
            p.layers = 1u << (c->character->desc.layer & 31);
            p.detect = c->character->desc.detectCollisions;
            return p;
        }
        p.trigger = c->desc.isTrigger;
        p.layers = 1u << (c->desc.layer & 31);
        if (const BodyRec* b = w.BodyOf(*c)) {
            p.motion = b->desc.isKinematic ? Motion::Kinematic : Motion::Dynamic;
            p.detect = b->desc.detectCollisions;
            p.body = b->index;
        }
        return p;
    }
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        // A body without solid children has nothing to touch with and is refused.
        p.valid = b->alive && !b->childColliders.empty();
        p.motion = b->desc.isKinematic ? Motion::Kinematic : Motion::Dynamic;
        p.detect = b->desc.detectCollisions;
        p.body = b->index;
        // Children on layers 0 and 3 give the mask 0b1001. The body as a whole is let through when
        // any one of its layers meets the other side.
        for (uint32_t slot : b->childColliders) p.layers |= 1u << (w.colliders[slot]->desc.layer & 31);
    }
    return p;
}
}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return Allowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                   static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PairFilter::Allowed(const btCollisionObject* oa, const btCollisionObject* ob) const {
    Participant a = Describe(m_world, oa), b = Describe(m_world, ob);
    if (!a.valid || !b.valid) return false;
    // A body does not meet its own triggers. The test for 0 matters: without it, any two objects
    // with no body would count as belonging together.
    if (a.body != 0 && a.body == b.body) return false;
    bool layersMeet = false;
    // Visits the set bits from the lowest up, as `m &= m - 1` clears one each round: 0b1010 looks
    // up rows 1 and 3.
    for (uint32_t m = a.layers; m && !layersMeet; m &= m - 1) {
        int layer = __builtin_ctz(m);
        layersMeet = (m_world.layerMatrix[layer] & b.layers) != 0;
    }
    if (!layersMeet) return false;
    if (a.trigger || b.trigger) {
        // Two motionless sides cannot start or end a touch by themselves, so no pair is kept for
        // them.
        if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
        // A body with collisions off sees no triggers; a capsule with them off still does.
        if ((!a.detect && a.motion != Motion::Character) || (!b.detect && b.motion != Motion::Character)) return false;
        return true;
    }
    if (!a.detect || !b.detect) return false;
    // Solids need a dynamic side: kinematic against static or kinematic makes no pair, and neither
    // does a character against anything that is not dynamic.
    return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

// ---------------------------------------------------------------- queries

bool QueryAccepts(const BulletWorld& w, const ColliderRec& c, int layerMask, bool hitTriggers) {
    if (!c.alive || !c.inWorld) return false;
    int layer = c.character ? c.character->desc.layer : c.desc.layer;
    // A layer outside 0 to 31 matches no mask; checking it first also keeps the shift defined.
    if (layer < 0 || layer > 31 || !(uint32_t(layerMask) & (1u << layer))) return false;
    if (!c.character && c.desc.isTrigger && !hitTriggers) return false;
    return true;
}

// Tells whether a point lies strictly inside; a point exactly on the surface is outside.
bool PointInsidePrimitive(const BulletWorld& w, const ColliderRec& c, const btVector3& point) {
    btTransform t = w.ColliderWorldTransform(c);
    if (c.character) {
        const CharacterDesc& d = c.character->desc;
        btVector3 local = point - t.getOrigin();
        float half = std::max(d.height * 0.5f - d.radius, 0.0f);
        // Nearest point on the capsule's inner segment. With height 2 and radius 0.5 the segment
        // reaches 0.5 each way, so a point 0.9 up is 0.4 from its end and inside.
        float y = std::clamp(local.y(), -half, half);
        return (local - btVector3(0, y, 0)).length2() < d.radius * d.radius;
    }
    t = t * c.shapeOffset;
    // Testing in the shape's own space lets a rotated box be checked axis by axis.
    btVector3 local = t.invXform(point);
    const PhysicsShape& s = c.desc.shape;
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 h = glm::abs(s.size) * 0.5f;
        return std::fabs(local.x()) < h.x && std::fabs(local.y()) < h.y && std::fabs(local.z()) < h.z;
    }
    case ShapeKind::Sphere: return local.length2() < s.radius * s.radius;
    case ShapeKind::Capsule: {
        float half = std::max(s.height * 0.5f - s.radius, 0.0f);
        btVector3 axis(s.direction == 0, s.direction == 1, s.direction == 2);
        float along = std::clamp(local.dot(axis), -half, half);
        return (local - axis * along).length2() < s.radius * s.radius;
    }
    // Meshes, their hulls and height fields are not primitives, so no point counts as inside them.
    default: return false;
    }
}

}  // namespace engine::detail
