// The character capsule: an upright capsule moved by sweeps in three passes
// (step up, slide sideways, settle down), kept a skin away from what it touches.
#include "engine/physics/detail/BulletWorld.h"

#include "engine/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine::detail {

namespace {

const btVector3 kUp(0, 1, 0);
constexpr int kSlideIterations = 4;

// Both the broadphase test and each narrow hit go through this, so sweeps and overlap tests agree
// on what is solid. self must hold a character. Another character is judged by its own
// detectCollisions and layer before the trigger and body checks, which it therefore never reaches.
bool Blocks(const BulletWorld& w, const ColliderRec& self, const ColliderRec& c) {
    if (&c == &self || !c.alive || !c.inWorld) return false;
    const int myLayer = self.character->desc.layer;
    if (c.character) return c.character->desc.detectCollisions && w.LayersCollide(myLayer, c.character->desc.layer);
    if (c.desc.isTrigger) return false;
    if (const BodyRec* b = w.BodyOf(c); b && !b->desc.detectCollisions) return false;
    return w.LayersCollide(myLayer, c.desc.layer);
}

// A body passes as soon as one child collider blocks. This is only a coarse yes, so the callbacks
// below ask Blocks again for the particular child that was hit.
bool ObjectBlocks(const BulletWorld& w, const ColliderRec& self, const btCollisionObject* o) {
    if (o == self.object.get()) return false;
    if (o->getUserIndex() == kColliderObject) return Blocks(w, self, *static_cast<const ColliderRec*>(o->getUserPointer()));
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        for (uint32_t slot : b->childColliders)
            if (Blocks(w, self, *w.colliders[slot])) return true;
    }
    return false;
}

// For a compound, Bullet reports the child number in m_triangleIndex and sets m_shapePart to -1.
// Other hits, such as mesh triangles, give -1 here, meaning no child is known.
int ChildIndexOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    if (info && o->getUserIndex() == kBodyObject && info->m_shapePart == -1) return info->m_triangleIndex;
    return -1;
}

struct CapsuleSweep : btCollisionWorld::ClosestConvexResultCallback {
    const BulletWorld& w;
    const ColliderRec& self;
    btVector3 dir;
    ColliderRec* hitCollider = nullptr;
    const btCollisionObject* hitObject = nullptr;

    // a and b must differ, because the direction is normalized here; the sweep lambda returns
    // early for tiny lengths to keep that true.
    CapsuleSweep(const BulletWorld& world, const ColliderRec& me, const btVector3& a, const btVector3& b)
        : ClosestConvexResultCallback(a, b), w(world), self(me), dir((b - a).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectBlocks(w, self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move away from do not stop us.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        ColliderRec* c = w.ColliderOfObject(r.m_hitCollisionObject, ChildIndexOf(r.m_hitCollisionObject, r.m_localShapeInfo));
        if (!c || !Blocks(w, self, *c)) return m_closestHitFraction;
        hitCollider = c;
        hitObject = r.m_hitCollisionObject;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct Penetration : btCollisionWorld::ContactResultCallback {
    const BulletWorld& w;
    const ColliderRec& self;
    btVector3 push{0, 0, 0};
    float deepest = 0;
    Penetration(const BulletWorld& world, const ColliderRec& me) : w(world), self(me) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectBlocks(w, self, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int index0,
                             const btCollisionObjectWrapper* b, int, int index1) override {
        const float d = cp.getDistance();
        // Contacts that merely touch or lie within the margin add nothing, so a deepest of 0 after
        // the test means there is nothing to step out of.
        if (d >= -1e-4f) return 0;
        const bool selfIsA = a->getCollisionObject() == self.object.get();
        const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
        ColliderRec* c = w.ColliderOfObject(other, selfIsA ? index1 : index0);
        if (!c || !Blocks(w, self, *c)) return 0;
        // Bullet's normal points from B towards A. It is negated when the character is B, so the
        // push leads the character out in either order.
        btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push += n * (-d);
        deepest = std::max(deepest, -d);
        return 0;
    }
};

struct SweepResult {
    bool hit = false;
    float distance = 0;  // along the sweep until touch
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    ColliderRec* collider = nullptr;
    const btCollisionObject* object = nullptr;
};

// Gives 0 for flat ground, 90 for a wall and 180 for a flat ceiling. Rounding can take the dot
// product just past 1, where acos would return NaN, hence the clamp. The normal must not be zero.
float AngleFromUp(const btVector3& n) {
    float c = std::clamp(n.normalized().dot(kUp), -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

void WarnCharacter(BulletWorld& w, const char* what) {
    if (w.characterWarnings.Allow()) Debug::LogWarning("Physics: ", what);
}

}  // namespace

// Must follow each change of desc.position that later tests rely on: contactTest reads the
// object's transform, and the broadphase finds it by a stored box that does not follow the
// transform by itself.
void BulletWorld::PlaceCharacterObject(ColliderRec& c) {
    btTransform t = ColliderWorldTransform(c);
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    if (c.object->getBroadphaseHandle()) world->updateSingleAabb(c.object.get());
}

// Carries the character with its ground, pushes it out of overlaps, then tries the requested move
// and commits the result. c must hold a character. The early exits return the flags of the
// previous move, though the hit list has already been emptied.
int BulletWorld::MoveCharacter(ColliderRec& c, const Vector3& displacement) {
    CharacterState& s = *c.character;
    CharacterDesc& d = s.desc;
    s.hits.clear();
    if (!d.enabled || !c.inWorld) {
        WarnCharacter(*this, "Move called on a character capsule that is disabled");
        return s.flags;
    }
    if (!Vec3::IsFinite(displacement)) {
        WarnCharacter(*this, "character capsule given a non-finite displacement; not moved");
        return s.flags;
    }
    const Vector3 startPosition = d.position;

    // Carried by what we stood on (moving platforms, boats).
    if (ColliderRec* g = Collider(s.ground); g && g->inWorld) {
        btTransform now = ColliderWorldTransform(*g);
        // Maps a point fixed to the ground collider from its old world place to its present one. A
        // platform that went from x = 2 to x = 5 carries the centre by 3, and one that turned
        // swings the centre around it. Only the position is taken over, not the rotation.
        btTransform delta = now * s.groundPose.inverse();
        btVector3 center = ToBt(d.position + d.center);
        btVector3 carry = delta * center - center;
        if (std::isfinite(carry.x()) && std::isfinite(carry.y()) && std::isfinite(carry.z()) && carry.length2() > 0) {
            d.position += FromBt(carry);
            PlaceCharacterObject(c);
        }
    }

    // Something moved into us since the last move: step out of it first.
    for (int i = 0; i < 4; ++i) {
        // Each round measures afresh, since leaving one collider can press the capsule into
        // another. Four rounds bound the cost when it is wedged and no free place is found.
        Penetration pen(*this, c);
        world->contactTest(c.object.get(), pen);
        if (pen.deepest <= 1e-4f) break;
        btVector3 push = pen.push;
        // The push is the sum over all contact points, so many deep contacts could throw the
        // character far. A push of (3, 0, 4), length 5, becomes (1.2, 0, 1.6).
        if (push.length() > 2.0f) push = push.normalized() * 2.0f;
        d.position += FromBt(push);
        PlaceCharacterObject(c);
    }

    // Too small a move keeps the earlier flags and grounded state, but the velocity still shows
    // any carry or push applied above.
    if (glm::length(displacement) < d.minMoveDistance) {
        s.velocity = (d.position - startPosition) / std::max(lastStep, 1e-6f);
        return s.flags;
    }

    // The floor keeps a small gap even when skinWidth is zero, so the next sweep does not start in
    // contact.
    const float skin = std::max(d.skinWidth, 0.001f);
    const float slopeLimit = d.slopeLimit;
    btCapsuleShape* shape = s.sweepShape.get();

    auto sweep = [&](const btVector3& from, const btVector3& to) {
        SweepResult r;
        btVector3 delta = to - from;
        float len = delta.length();
        if (len < 1e-7f) return r;
        CapsuleSweep cb(*this, c, from, to);
        world->convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), cb, 0.0f);
        if (!cb.hasHit() || !cb.hitCollider) return r;
        r.hit = true;
        // The fraction is turned into a length so callers can subtract the skin: fraction 0.25 of
        // a sweep of 2 is 0.5.
        r.distance = cb.m_closestHitFraction * len;
        r.normal = cb.m_hitNormalWorld.normalized();
        r.point = cb.m_hitPointWorld;
        r.collider = cb.hitCollider;
        r.object = cb.hitObject;
        return r;
    };
    auto record = [&](const SweepResult& r, const btVector3& dir, float length) {
        PhysicsControllerHit h;
        h.collider = r.collider->handle();
        h.body = r.collider->desc.body;
        h.userData = r.collider->desc.userData;
        h.point = FromBt(r.point);
        h.normal = FromBt(r.normal);
        h.moveDirection = FromBt(dir);
        h.moveLength = length;
        s.hits.push_back(h);
    };
    // The face under a contact, not the rounded contact normal: at a step edge the
    // capsule's normal leans, the step's top does not.
    auto surfaceNormal = [&](const SweepResult& r, const btVector3& capsuleCenter) {
        btVector3 out = r.point - capsuleCenter;
        out.setY(0);
        // The ray runs from 0.05 above the contact to 0.15 below it, moved 0.02 away from the
        // capsule's axis so that it lands on the step's top and not on its edge. A contact
        // straight under the centre has no outward direction and gets no shift.
        btVector3 origin = r.point + kUp * 0.05f;
        if (out.length2() > 1e-8f) origin += out.normalized() * 0.02f;
        btVector3 end = origin - kUp * 0.2f;
        btCollisionWorld::ClosestRayResultCallback ray(origin, end);
        // Only the object that was hit is tested, so nothing nearby can answer in its place. If
        // the ray misses, the sweep's own normal is used.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), origin),
                                        btTransform(btQuaternion::getIdentity(), end), const_cast<btCollisionObject*>(r.object),
                                        r.object->getCollisionShape(), r.object->getWorldTransform(), ray);
        return ray.hasHit() ? ray.m_hitNormalWorld.normalized() : r.normal;
    };

    const btVector3 horizontal(displacement.x, 0, displacement.z);
    const float up = std::max(displacement.y, 0.0f);
    const float down = std::max(-displacement.y, 0.0f);
    // Stepping needs ground from the previous move, so a character in the air cannot climb ledges
    // this way.
    const bool tryStep = horizontal.length2() > 1e-12f && s.grounded && d.stepOffset > 0;

    // Works on a local centre and leaves desc.position alone, while the outputs and the hit list
    // are reset at the start. That is what lets it run a second time from the same place.
    auto attempt = [&](float stepUp, int& flags, ColliderRec*& ground, bool& steepAfterStep) {
        flags = 0;
        ground = nullptr;
        steepAfterStep = false;
        btVector3 center = ToBt(d.position + d.center);
        const btVector3 startCenter = center;
        // Lowest point of the capsule before the move. A capsule cannot be shorter than its two
        // caps: with height 1 and radius 0.6 the foot is 0.6 below the centre, not 0.5.
        const float footStart = center.y() - std::max(d.height * 0.5f, d.radius);
        s.hits.clear();

        // Up: the move's own rise plus the step height.
        float stepDone = 0;
        if (up + stepUp > 0) {
            float total = up + stepUp;
            SweepResult r = sweep(center, center + kUp * total);
            float moved = r.hit ? std::max(r.distance - skin, 0.0f) : total;
            center += kUp * moved;
            // A ceiling that only shortens the step is not reported. With up 0.2 and stepUp 0.3,
            // stopping after 0.4 sets no flag and leaves stepDone at 0.2; stopping after 0.1 sets
            // Above and leaves it at 0.
            if (r.hit && moved < up + 1e-5f) {
                flags |= CollisionFlags::Above;
                record(r, kUp, total);
            }
            stepDone = std::clamp(moved - up, 0.0f, stepUp);
        }

        // Sideways: slide along what stops us; walls and steep slopes are walls.
        btVector3 remaining = horizontal;
        for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-12f; ++i) {
            btVector3 dir = remaining.normalized();
            float len = remaining.length();
            SweepResult r = sweep(center, center + remaining);
            if (!r.hit) {
                center += remaining;
                break;
            }
            float moved = std::max(r.distance - skin, 0.0f);
            center += dir * moved;
            record(r, dir, len);
            btVector3 n = r.normal;
            // Touching above the step height is a wall, however round the contact.
            const bool tooHigh = r.point.y() > footStart + d.stepOffset + 0.01f;
            // Flattening the normal keeps a wall from turning sideways motion into a climb, or an
            // overhang from pressing the capsule down. A walkable slope keeps its tilt, so the
            // slide follows it upward.
            if (tooHigh || AngleFromUp(n) > slopeLimit + 0.01f || n.y() < 0) {
                flags |= CollisionFlags::Sides;
                n.setY(0);
                if (n.length2() < 1e-8f) break;
                n.normalize();
            }
            btVector3 left = dir * (len - moved);
            // Removes the part heading into the surface. With (0.6, 0, 0.8) left and a wall normal
            // of (-1, 0, 0), (0, 0, 0.8) remains for the next pass.
            left -= n * left.dot(n);
            // Never slide back against the wanted direction.
            if (left.dot(dir) < 0) break;
            remaining = left;
        }

        // Down: undo the step and apply the move's fall.
        const float total = down + stepDone;
        // A level or rising move without a step skips this sweep, so Below stays unset and the
        // character ends up not grounded.
        if (total > 0) {
            SweepResult r = sweep(center, center - kUp * total);
            if (r.hit) {
                center -= kUp * std::max(r.distance - skin, 0.0f);
                flags |= CollisionFlags::Below;
                ground = r.collider;
                record(r, -kUp, total);
                btVector3 face = surfaceNormal(r, center);
                // The step may not land us on a slope we cannot climb, nor on
                // something higher than the step height.
                const bool steepFace = AngleFromUp(face) > slopeLimit + 0.01f;
                const bool tooHigh = r.point.y() > footStart + d.stepOffset + 0.01f;
                // Only a stepped move that ended higher than it began is rejected; coming down
                // onto a steep face is allowed.
                if (stepUp > 0 && (steepFace || tooHigh) && center.y() > startCenter.y() + 1e-4f)
                    steepAfterStep = true;
            } else {
                center -= kUp * total;
            }
        }
        return center;
    };

    int flags = 0;
    ColliderRec* ground = nullptr;
    bool steep = false;
    const Vector3 beforeMove = d.position;
    btVector3 center = attempt(tryStep ? d.stepOffset : 0.0f, flags, ground, steep);
    if (steep) {
        // The step put us onto a slope we may not climb: move again without it.
        d.position = beforeMove;
        // With no step height the steep flag cannot be set again, so one retry is enough.
        center = attempt(0.0f, flags, ground, steep);
    }
    d.position = FromBt(center) - d.center;
    PlaceCharacterObject(c);

    s.flags = flags;
    s.grounded = (flags & CollisionFlags::Below) != 0;
    // Measured from before the carry and push, so it includes them: 0.1 travelled in a step of
    // 0.02 gives 5.
    s.velocity = (d.position - startPosition) / std::max(lastStep, 1e-6f);
    if (s.grounded && ground) {
        s.ground = ground->handle();
        // Reference pose for the next move's carry; it must belong to the same collider as the
        // handle stored beside it.
        s.groundPose = ColliderWorldTransform(*ground);
    } else {
        s.ground = {};
    }
    return flags;
}

}  // namespace engine::detail
