// Pair tracking: after each step the touching manifolds become Enter/Stay/Exit
// events per collider pair.
#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>

namespace engine::detail {

namespace {
// A contact manifold can hold points whose surfaces are still apart, so the distance decides. A
// gap of 0.005 counts as touching between two solids, but not when either collider is a trigger.
constexpr float kSolidTouch = 0.01f;    // solids count as touching within this gap
constexpr float kTriggerTouch = 0.0f;   // triggers need a real overlap

// The smaller index goes in the high half, so both argument orders give one key: (7, 3) and (3, 7)
// both become 3 * 2^32 + 7. The cast must come before the shift, because shifting a 32-bit value
// by 32 is undefined.
uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t(std::min(a, b)) << 32) | std::max(a, b); }
}  // namespace

// A character's velocity comes first, then the body's, and a collider with neither counts as
// still. The point `at` matters only for a body's velocity after the step; the stored value from
// before the step is returned as it is.
Vector3 BulletWorld::VelocityOf(const ColliderRec& c, const Vector3& at, bool beforeStep) const {
    if (c.character) return c.character->velocity;
    if (const BodyRec* b = BodyOf(c)) {
        if (beforeStep) return FromBt(b->velocityBeforeStep);
        // Bullet expects the offset from the centre of mass, not a world position, and uses it to
        // add the part of the velocity that comes from spin.
        btVector3 rel = ToBt(at) - b->body->getCenterOfMassPosition();
        return FromBt(b->body->getVelocityInLocalPoint(rel));
    }
    return Vector3(0);
}

// Runs in two passes. The first folds this step's contact points into `pairs`; the second compares
// each pair with its `touching` flag to choose the phase. It relies on `stepCount` differing from
// one step to the next, since `seenStep` is what tells fresh pairs from old ones.
void BulletWorld::CollectContacts() {
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& pt = manifold->getContactPoint(i);
            ColliderRec* c0 = ColliderOfObject(o0, pt.m_index0);
            ColliderRec* c1 = ColliderOfObject(o1, pt.m_index1);
            // Looked up per point, because one Bullet object may map to different colliders
            // depending on the child index.
            if (!c0 || !c1 || c0 == c1 || !c0->alive || !c1->alive) continue;
            const bool trigger = (!c0->character && c0->desc.isTrigger) || (!c1->character && c1->desc.isTrigger);
            if (pt.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
            // Filtered pairs can linger in a manifold for a step after a change.
            if (!filter->Allowed(o0, o1)) continue;
            const uint64_t key = PairKey(c0->index, c1->index);
            PairState& p = pairs[key];
            const bool first = c0->index < c1->index;
            // The lower index is always `a`, matching PairKey, so a pair keeps its sides even if
            // Bullet swaps the two bodies between steps.
            ColliderRec& a = first ? *c0 : *c1;
            ColliderRec& b = first ? *c1 : *c0;
            // Only the first accepted point of a pair in this step resets the record. Later
            // points, even from another manifold, add to the same list.
            if (p.seenStep != stepCount) {
                if (p.touching && (p.genA != a.generation || p.genB != b.generation)) {
                    // Slot reused by a new collider: the old pair is over.
                    EmitPair(p, ContactPhase::Exit);
                    // Clearing the flag makes the second pass report Enter for the new collider
                    // instead of Stay. The Exit must be emitted before the fields below are
                    // overwritten, as it carries the old generations and user data.
                    p.touching = false;
                }
                p.seenStep = stepCount;
                p.pointCount = 0;
                p.a = a.index;
                p.b = b.index;
                p.genA = a.generation;
                p.genB = b.generation;
                p.trigger = trigger;
                p.userA = a.desc.userData;
                p.userB = b.desc.userData;
                p.bodyA = a.desc.body;
                p.bodyB = b.desc.body;
            }
            // Points past the limit are dropped, but the pair still counts as touching.
            if (p.pointCount < PhysicsContactEvent::kMaxPoints) {
                PhysicsContactPoint& cp = p.points[p.pointCount++];
                // Bullet's normal points from body1 towards body0; ours from B towards A.
                btVector3 normal = pt.m_normalWorldOnB;
                const bool aIsBody0 = (ColliderOfObject(o0, pt.m_index0) == &a);
                cp.normal = FromBt(aIsBody0 ? normal : -normal);
                // Picks the position on the surface of `a`, whichever side Bullet put it on.
                cp.point = FromBt(aIsBody0 ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
                cp.separation = pt.getDistance();
            }
        }
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& p = it->second;
        if (p.seenStep == stepCount) {
            EmitPair(p, p.touching ? ContactPhase::Stay : ContactPhase::Enter);
            p.touching = true;
            ++it;
        } else {
            // No point was accepted for this pair in this step, so it has separated. Erasing
            // returns the next iterator, which keeps the loop valid.
            if (p.touching) EmitPair(p, ContactPhase::Exit);
            it = pairs.erase(it);
        }
    }
}

// Ends the pairs of one slot at once, without waiting for the next step. Because they are erased
// here, CollectContacts cannot report a second Exit for them.
void BulletWorld::ExitPairsOf(uint32_t slot) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& p = it->second;
        if (p.a == slot || p.b == slot) {
            if (p.touching) EmitPair(p, ContactPhase::Exit);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void BulletWorld::EmitPair(const PairState& p, ContactPhase phase) {
    PhysicsContactEvent& e = events.emplace_back();
    e.phase = phase;
    e.trigger = p.trigger;
    e.a = {p.a, p.genA};
    e.b = {p.b, p.genB};
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    e.userA = p.userA;
    e.userB = p.userB;
    // An Exit copies no points, since those in the record belong to an earlier step.
    if (phase != ContactPhase::Exit) {
        e.pointCount = p.pointCount;
        std::copy(p.points, p.points + p.pointCount, e.points);
    }
    const ColliderRec* a = Collider(e.a);
    const ColliderRec* b = Collider(e.b);
    Vector3 at = e.pointCount > 0 ? e.points[0].point : Vector3(0);
    // Enter reports the approach, before the solver stopped it.
    const bool before = phase == ContactPhase::Enter;
    // Velocity of A as seen from B. With A falling at (0, -5, 0) onto a still B and a normal of
    // (0, 1, 0), their dot product is -5, so a negative value means approach. If either handle no
    // longer resolves, the field keeps its default.
    if (a && b) e.relativeVelocity = VelocityOf(*a, at, before) - VelocityOf(*b, at, before);
}

}  // namespace engine::detail
