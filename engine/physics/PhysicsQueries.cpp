// Ray casts and sphere overlaps. Both run without heap allocation once warm:
// Bullet's ray stack is kept by its broadphase, the overlap walk reuses one stack.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"
#include "engine/physics/detail/BulletWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

using namespace detail;

namespace {

// Callers may pass infinity as the distance. The cap keeps the end point of the ray finite.
constexpr float kMaxRayLength = 1.0e6f;

// Bad query input is reported, but only now and then: a broken caller may ask
// every frame.
void WarnQuery(const BulletWorld& w, const char* what) {
    if (w.queryWarnings.Allow()) Debug::LogWarning("Physics: ", what, " (query gives no hit)");
}

// Collide overrides the world's setting, UseGlobal follows it, and any other value leaves triggers
// out.
bool HitTriggers(const BulletWorld& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

// Coarse filter run before the exact test. A body with several colliders passes as soon as one
// child is acceptable, so the collectors must check the child actually hit once more.
bool ObjectAccepted(const BulletWorld& w, const btCollisionObject* o, int mask, bool triggers) {
    if (o->getUserIndex() == kColliderObject)
        return QueryAccepts(w, *static_cast<const ColliderRec*>(o->getUserPointer()), mask, triggers);
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        for (uint32_t slot : b->childColliders)
            if (QueryAccepts(w, *w.colliders[slot], mask, triggers)) return true;
    }
    return false;
}

// Gathers ray results in one of two modes: the nearest hit in hits[0], or up to capacity hits
// sorted by distance with one entry per collider. The buffer belongs to the caller and needs room
// for at least one entry.
struct RayCollector : btCollisionWorld::RayResultCallback {
    const BulletWorld& w;
    int mask;
    bool triggers;
    btVector3 from, to;
    // length is the distance actually cast, a little more than maxDistance; Bullet's hit fractions
    // refer to length.
    float length, maxDistance;
    PhysicsRayHit* hits;
    int capacity;
    bool all;
    int count = 0;

    RayCollector(const BulletWorld& world, int m, bool t, const btVector3& f, const btVector3& e, float len, float maxD,
                 PhysicsRayHit* out, int cap, bool everyHit)
        : w(world), mask(m), triggers(t), from(f), to(e), length(len), maxDistance(maxD), hits(out), capacity(cap),
          all(everyHit) {}

    // Replaces Bullet's own group and mask test with the layer and trigger rules of the query.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepted(w, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }

    // The returned fraction tells Bullet how far the ray still matters. Returning
    // m_closestHitFraction unchanged ignores a hit; in the all-hits mode it is never lowered, so
    // the ray runs on to its end.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        int child = -1, triangle = -1;
        if (r.m_localShapeInfo) {
            // For a child of a compound shape Bullet sets the shape part to -1 and puts the
            // child's index in the triangle field. Otherwise the field really is a triangle.
            if (o->getUserIndex() == kBodyObject && r.m_localShapeInfo->m_shapePart == -1)
                child = r.m_localShapeInfo->m_triangleIndex;
            else
                triangle = r.m_localShapeInfo->m_triangleIndex;
        }
        ColliderRec* c = w.ColliderOfObject(o, child);
        if (!c || !QueryAccepts(w, *c, mask, triggers)) return m_closestHitFraction;
        const float distance = r.m_hitFraction * length;
        // Drops hits from the extra stretch past the end, with some room for rounding: for
        // maxDistance 10 the limit is about 10.00002, so a surface at 10.0005 is not reported.
        if (distance > maxDistance * (1.0f + 1e-6f) + 1e-5f) return m_closestHitFraction;
        // A ray that starts inside a primitive does not see it.
        if (PointInsidePrimitive(w, *c, from)) return m_closestHitFraction;
        PhysicsRayHit hit;
        // Bullet delivers some normals in the object's space; those are rotated into world space.
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (normal.length2() > 0) normal.normalize();
        hit.normal = FromBt(normal);
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.distance = distance;
        hit.collider = c->handle();
        hit.body = c->desc.body;
        hit.userData = c->character ? c->character->desc.userData : c->desc.userData;
        hit.triangleIndex = triangle;
        m_collisionObject = o;
        if (!all) {
            // Lowering the fraction shortens the ray for the remaining tests, so a later result
            // replaces this one only when it is nearer.
            m_closestHitFraction = r.m_hitFraction;
            hits[0] = hit;
            count = 1;
            return r.m_hitFraction;
        }
        // One entry per collider (a mesh reports each triangle it crosses).
        for (int i = 0; i < count; ++i)
            if (hits[i].collider == hit.collider) {
                // Only the nearest crossing of a collider is kept. The moved entry can change the
                // order, hence the new sort.
                if (hit.distance < hits[i].distance) {
                    hits[i] = hit;
                    std::sort(hits, hits + count, [](auto& x, auto& y) { return x.distance < y.distance; });
                }
                return m_closestHitFraction;
            }
        // When the buffer is full, a nearer hit pushes out the farthest: with capacity 2 and
        // distances 3 and 7, a hit at 5 leaves 3 and 5.
        if (count < capacity) {
            hits[count++] = hit;
        } else if (capacity > 0 && hit.distance < hits[capacity - 1].distance) {
            hits[capacity - 1] = hit;
        } else {
            return m_closestHitFraction;
        }
        // Sorting after every insertion keeps the farthest hit last, which the replacement above
        // depends on.
        std::sort(hits, hits + count, [](auto& x, auto& y) { return x.distance < y.distance; });
        return m_closestHitFraction;
    }
};

// Checks a ray and brings it into usable form: dir becomes a unit vector and maxDistance is capped
// in place. Returns false, after a throttled warning, for input that cannot be cast.
bool PrepareRay(const BulletWorld& w, const Vector3& origin, const Vector3& direction, float& maxDistance, Vector3& dir) {
    if (!Vec3::IsFinite(origin) || !Vec3::IsFinite(direction)) {
        WarnQuery(w, "ray with a non-finite origin or direction");
        return false;
    }
    float len = glm::length(direction);
    if (len < 1e-7f) {
        WarnQuery(w, "ray with a zero-length direction");
        return false;
    }
    // NaN needs its own test because it compares false with 0. Infinity is allowed and capped
    // below.
    if (std::isnan(maxDistance) || maxDistance < 0) {
        WarnQuery(w, "ray with a negative or NaN length");
        return false;
    }
    // With a unit direction, distances come out in world units: (0, 0, 2) and (0, 0, 1) give the
    // same hits.
    dir = direction / len;
    maxDistance = std::min(maxDistance, kMaxRayLength);
    return true;
}

// Common path of the single and the all-hits ray cast; returns the number of entries written. A
// missing or empty buffer gives 0 without a warning.
int CastRay(const BulletWorld& w, const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
            QueryTriggerInteraction triggers, PhysicsRayHit* hits, int capacity, bool all) {
    Vector3 dir;
    if (!hits || capacity <= 0 || !PrepareRay(w, origin, direction, maxDistance, dir)) return 0;
    // A little past the end, so a surface exactly at maxDistance still counts.
    const float length = maxDistance + 1e-3f;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCollector cb(w, layerMask, HitTriggers(w, triggers), from, to, length, maxDistance, hits, capacity, all);
    w.world->rayTest(from, to, cb);
    return cb.count;
}

// ---- sphere overlap tests

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    // Projects p on the segment and clamps to its ends: from (0, 0, 0) to (0, 2, 0), p = (1, 3, 0)
    // gives 6 / 4 = 1.5, clamped to 1, the upper end. A segment of zero length gives a instead of
    // dividing by zero.
    float t = ab.length2() > 0 ? std::clamp((p - a).dot(ab) / ab.length2(), 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// Finds which part of the triangle is nearest: the corners and edges are tested first, and the
// interior is what remains. The order matters, since later formulas rely on the earlier regions
// having been ruled out.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab: for a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p (1, -2, 0), d1 = 4, d3 =
    // -12 and vc = -128, so the point lies 4 / 16 along ab, at (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside, the three values are weights of the corners. In the same triangle p = (1, 1, 5)
    // gives va = 128 and vb = vc = 64, so a quarter of ab plus a quarter of ac, which is (1, 1,
    // 0).
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Tests triangles against a sphere whose centre must be in the same space as the triangles.
// Squared distances avoid a square root, and after the first hit the other triangles are skipped.
struct TriangleSphereTest : btTriangleCallback {
    btVector3 center;
    float radius2;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && (ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= radius2) hit = true;
    }
};

// Exact test for one collider, chosen by its shape kind; the broadphase has compared only bounding
// boxes. Merely touching counts as overlap.
bool SphereTouches(const BulletWorld& w, const ColliderRec& c, const btVector3& center, float radius) {
    if (c.character) {
        const CharacterDesc& d = c.character->desc;
        // A character is tested from its description as a capsule upright along world Y. With
        // height 2 and radius 0.5 the inner segment reaches 0.5 up and down from the middle.
        btVector3 mid = ToBt(d.position + d.center);
        float half = std::max(d.height * 0.5f - d.radius, 0.0f);
        btVector3 p = ClosestOnSegment(center, mid - btVector3(0, half, 0), mid + btVector3(0, half, 0));
        float r = radius + d.radius;
        return (p - center).length2() <= r * r;
    }
    if (!c.shape) return false;
    const btTransform t = w.ColliderWorldTransform(c) * c.shapeOffset;
    // Moving the centre into the shape's space lets the cases below work with shapes that sit at
    // the origin along their own axes.
    const btVector3 local = t.invXform(center);
    const PhysicsShape& s = c.desc.shape;
    switch (s.kind) {
    case ShapeKind::Sphere: {
        float r = radius + s.radius;
        return local.length2() <= r * r;
    }
    case ShapeKind::Box: {
        // The absolute size keeps the clamp bounds in order when a size is negative. A centre
        // inside the box is its own nearest point and so has distance 0.
        Vector3 h = glm::abs(s.size) * 0.5f;
        btVector3 q(std::clamp(local.x(), -h.x, h.x), std::clamp(local.y(), -h.y, h.y), std::clamp(local.z(), -h.z, h.z));
        return (q - local).length2() <= radius * radius;
    }
    case ShapeKind::Capsule: {
        float half = std::max(s.height * 0.5f - s.radius, 0.0f);
        // The comparisons turn into 0 or 1, which gives the unit vector of the chosen axis.
        btVector3 axis(s.direction == 0, s.direction == 1, s.direction == 2);
        btVector3 q = ClosestOnSegment(local, -axis * half, axis * half);
        float r = radius + s.radius;
        return (q - local).length2() <= r * r;
    }
    case ShapeKind::Mesh:
    case ShapeKind::Heightfield: {
        // A mesh can be held as a convex shape or as triangles, so the built shape decides here,
        // not the kind.
        if (c.shape->isConvex()) {
            btGjkEpaSolver2::sResults res;
            // The solver works in world space, so it takes center and t instead of local. A centre
            // inside the hull gives a negative distance, which passes too.
            float d = btGjkEpaSolver2::SignedDistance(center, 0.0f, static_cast<const btConvexShape*>(c.shape.get()), t, res);
            return d <= radius;
        }
        TriangleSphereTest test;
        test.center = local;
        test.radius2 = radius * radius;
        btVector3 ext(radius, radius, radius);
        // Only triangles near the box around the sphere are visited. They form a surface, so a
        // sphere that lies inside a closed mesh without reaching a triangle does not count.
        static_cast<const btConcaveShape*>(c.shape.get())->processAllTriangles(&test, local - ext, local + ext);
        return test.hit;
    }
    }
    return false;
}

// Visits the broadphase leaves that meet the sphere's box and records the colliders that really
// touch it.
struct OverlapWalk : btDbvt::ICollide {
    const BulletWorld& w;
    btVector3 center;
    float radius;
    int mask;
    bool triggers;
    ColliderHandle* out;
    int capacity;
    int written = 0;
    int found = 0;
    bool stopAtFirst = false;

    OverlapWalk(const BulletWorld& world, const btVector3& c, float r, int m, bool t, ColliderHandle* o, int cap)
        : w(world), center(c), radius(r), mask(m), triggers(t), out(o), capacity(cap) {}

    void Consider(const ColliderRec& c) {
        if (!QueryAccepts(w, c, mask, triggers) || !SphereTouches(w, c, center, radius)) return;
        // Counting goes on after the buffer is full, so found is the total a caller needs to size
        // a second pass.
        ++found;
        if (written < capacity) out[written++] = c.handle();
    }

    void Process(const btDbvtNode* leaf) override {
        // The tree walk offers no way to stop, so once one match is enough the remaining leaves
        // are simply passed over.
        if (stopAtFirst && found > 0) return;
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kColliderObject) {
            Consider(*static_cast<const ColliderRec*>(o->getUserPointer()));
        } else if (o->getUserIndex() == kBodyObject) {
            // Children are tested one by one, so a single body can add several colliders.
            for (uint32_t slot : static_cast<const BodyRec*>(o->getUserPointer())->childColliders)
                Consider(*w.colliders[slot]);
        }
    }
};

int Overlap(const BulletWorld& w, const Vector3& center, float radius, int mask, QueryTriggerInteraction triggers,
            ColliderHandle* out, int capacity, int* total, bool stopAtFirst) {
    // Cleared before the input check, so a refused query also reports 0.
    if (total) *total = 0;
    if (!Vec3::IsFinite(center) || !std::isfinite(radius) || radius < 0) {
        WarnQuery(w, "sphere overlap with a non-finite centre or a bad radius");
        return 0;
    }
    // Without an output buffer the capacity is 0 and the walk only counts.
    OverlapWalk walk(w, ToBt(center), radius, mask, HitTriggers(w, triggers), out, out ? std::max(capacity, 0) : 0);
    walk.stopAtFirst = stopAtFirst;
    btVector3 ext(radius, radius, radius);
    btDbvtVolume volume = btDbvtVolume::FromMM(walk.center - ext, walk.center + ext);
    // Bullet's broadphase keeps moving and resting objects in separate trees, and both have to be
    // searched.
    for (const btDbvt& set : w.broadphase->m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, w.overlapStack, walk);
    if (total) *total = walk.found;
    return walk.written;
}

// Keeps the nearest hit of a sweep and adds what Bullet's own callback does not know: which
// collider record was struck.
struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    const BulletWorld& w;
    int mask;
    bool triggers;
    ColliderRec* hitCollider = nullptr;
    SweepCollector(const BulletWorld& world, int m, bool t, const btVector3& a, const btVector3& b)
        : ClosestConvexResultCallback(a, b), w(world), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepted(w, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = -1;
        if (r.m_localShapeInfo && r.m_hitCollisionObject->getUserIndex() == kBodyObject &&
            r.m_localShapeInfo->m_shapePart == -1)
            child = r.m_localShapeInfo->m_triangleIndex;
        ColliderRec* c = w.ColliderOfObject(r.m_hitCollisionObject, child);
        // The object passed because of some child, perhaps not this one. Returning the fraction
        // unchanged lets the sweep go on to what lies behind.
        if (!c || !QueryAccepts(w, *c, mask, triggers)) return m_closestHitFraction;
        // The base class stores point, normal and fraction for the same result, so hitCollider
        // always belongs to them.
        hitCollider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, PhysicsRayHit* hit) const {
    PhysicsRayHit local;
    return CastRay(*m_impl, origin, direction, maxDistance, layerMask, triggers, hit ? hit : &local, 1, false) > 0;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers, PhysicsRayHit* hits, int capacity) const {
    return CastRay(*m_impl, origin, direction, maxDistance, layerMask, triggers, hits, capacity, true);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers,
                                ColliderHandle* out, int capacity, int* totalFound) const {
    return Overlap(*m_impl, center, radius, layerMask, triggers, out, capacity, totalFound, false);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, int layerMask,
                               QueryTriggerInteraction triggers) const {
    int total = 0;
    // Counts without writing and stops testing after the first match, so total says only whether
    // there is one.
    Overlap(*m_impl, center, radius, layerMask, triggers, nullptr, 0, &total, true);
    return total > 0;
}

// Sweeps a sphere and reports its first contact. On a miss or bad input hit is left untouched.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction triggers, PhysicsRayHit* hit) const {
    const BulletWorld& w = *m_impl;
    Vector3 dir;
    if (!PrepareRay(w, origin, direction, maxDistance, dir)) return false;
    // Unlike the overlap queries, a radius of 0 is refused here.
    if (!std::isfinite(radius) || radius <= 0) {
        WarnQuery(w, "sphere cast with a bad radius");
        return false;
    }
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    // maxDistance has been capped by PrepareRay, so the end is finite even for an infinite
    // request. No extra length is added, so fractions refer to maxDistance itself.
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
    SweepCollector cb(w, layerMask, HitTriggers(w, triggers), from.getOrigin(), to.getOrigin());
    w.world->convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        // How far the centre travels until contact, not the distance to the hit point: a sphere of
        // radius 0.5 meets a wall 10 ahead after about 9.5.
        hit->distance = cb.m_closestHitFraction * maxDistance;
        hit->collider = cb.hitCollider->handle();
        hit->body = cb.hitCollider->desc.body;
        hit->userData = cb.hitCollider->desc.userData;
    }
    return true;
}

}  // namespace engine
