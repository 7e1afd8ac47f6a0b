/*
 * Creates, updates and reads character capsules, which live in the same slots as ordinary
 * colliders but carry an extra CharacterState. Descriptions pass through Sanitised before they are
 * stored, and CapsuleFor builds both the shape in the world and the separate sweep shape from the
 * result. Movement itself is handed to BulletWorld, and the getters read the state kept in the
 * record. Handles that are stale or name an ordinary collider are tolerated: setters do nothing
 * and getters return empty values.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Debug.h"
#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace detail;

namespace {
// Unusable numbers get the defaults back, with a warning.
CharacterDesc Sanitised(const CharacterDesc& in) {
    CharacterDesc d = in;
    CharacterDesc def;
    auto fix = [](float& v, float fallback, float lo, const char* name) {
        // The isfinite test is needed for NaN, which would pass v < lo. Zero is accepted for every
        // value checked here except the radius, which must be at least 1e-4.
        if (!std::isfinite(v) || v < lo) {
            Debug::LogWarning("Physics: character ", name, " ", v, " is not usable; using ", fallback);
            v = fallback;
        }
    };
    fix(d.radius, def.radius, 1e-4f, "radius");
    fix(d.height, def.height, 0.0f, "height");
    fix(d.slopeLimit, def.slopeLimit, 0.0f, "slope limit");
    d.slopeLimit = std::min(d.slopeLimit, 180.0f);
    fix(d.stepOffset, def.stepOffset, 0.0f, "step offset");
    fix(d.skinWidth, def.skinWidth, 0.0f, "skin width");
    fix(d.minMoveDistance, def.minMoveDistance, 0.0f, "min move distance");
    if (!Vec3::IsFinite(d.position)) {
        Debug::LogWarning("Physics: character position is not finite; using the origin");
        d.position = Vector3(0);
    }
    // Centre and layer are corrected without a warning; a layer has to fit the 32 bits of a layer
    // mask.
    if (!Vec3::IsFinite(d.center)) d.center = Vector3(0);
    if (d.layer < 0 || d.layer > 31) d.layer = 0;
    return d;
}

std::unique_ptr<btCapsuleShape> CapsuleFor(const CharacterDesc& d) {
    // Bullet measures a capsule between the centres of its two end spheres, while the description
    // gives the full height: height 2 and radius 0.5 give 1. A height below the diameter gives 0,
    // which is a sphere.
    return std::make_unique<btCapsuleShape>(d.radius, std::max(d.height - 2.0f * d.radius, 0.0f));
}
}  // namespace

ColliderHandle PhysicsWorld::CreateCharacter(const CharacterDesc& in) {
    BulletWorld& w = *m_impl;
    // May hand back a reused slot; the handle's generation tells the new character from an earlier
    // occupant.
    uint32_t slot = TakeSlot(w.colliders, w.freeColliders, w.firstGeneration);
    ColliderRec& c = *w.colliders[slot];
    c.alive = true;
    c.index = slot;
    c.inWorld = false;
    c.childIndex = -1;
    c.desc = ColliderDesc{};
    c.desc.layer = in.layer;
    c.desc.enabled = in.enabled;
    c.desc.userData = in.userData;
    c.usable = true;
    c.character = std::make_unique<CharacterState>();
    c.character->desc = Sanitised(in);
    // Replaces the raw layer set above with the checked one, so record and character state agree.
    c.desc.layer = c.character->desc.layer;
    c.shape = CapsuleFor(c.character->desc);
    // A second shape of the same size, owned by the character state. Both have to be rebuilt
    // together when radius or height changes.
    c.character->sweepShape = CapsuleFor(c.character->desc);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    // The queries find the record again through this pointer, and the user index tells them which
    // type to cast it to. The record must therefore keep its address while the object exists.
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kColliderObject);
    c.object->setFriction(0);
    w.AddColliderToWorld(c);
    // A disabled character may not have been added, so this applies only once it is in the world.
    // The state keeps Bullet from putting the object to sleep.
    if (c.inWorld) c.object->forceActivationState(DISABLE_DEACTIVATION);
    ++w.liveColliders;
    return c.handle();
}

void PhysicsWorld::SetCharacterDesc(ColliderHandle h, const CharacterDesc& in) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c || !c->character) return;
    CharacterState& s = *c->character;
    CharacterDesc d = Sanitised(in);
    // The comparisons with the old description have to be made before s.desc is overwritten below.
    const bool shapeChanged = d.radius != s.desc.radius || d.height != s.desc.height;
    const bool filterChanged = d.detectCollisions != s.desc.detectCollisions || d.layer != s.desc.layer;
    const bool wasEnabled = s.desc.enabled;
    if (!d.enabled && wasEnabled) {
        // Removal comes first, while the record still holds the old description. The ground state
        // is cleared too, so a disabled character does not go on reporting that it stands on
        // something.
        w.RemoveColliderFromWorld(*c);
        s.grounded = false;
        s.flags = 0;
        s.ground = {};
    }
    const bool detectOff = s.desc.detectCollisions && !d.detectCollisions;
    s.desc = d;
    c->desc.layer = d.layer;
    c->desc.userData = d.userData;
    c->desc.enabled = d.enabled;
    if (shapeChanged) {
        // A disabled character has no broadphase proxy; then only the shapes are swapped and the
        // object is added further down if it gets enabled.
        bool inBroadphase = c->object->getBroadphaseHandle() != nullptr;
        // Bullet's cached pairs and bounds belong to the old shape, so the object leaves the world
        // before that shape is freed and comes back with the new one.
        if (inBroadphase) w.world->removeCollisionObject(c->object.get());
        c->shape = CapsuleFor(d);
        s.sweepShape = CapsuleFor(d);
        c->object->setCollisionShape(c->shape.get());
        if (inBroadphase) {
            // The object is placed before it is added, so that its first bounds are computed at
            // the right position.
            w.PlaceCharacterObject(*c);
            w.world->addCollisionObject(c->object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
            c->object->forceActivationState(DISABLE_DEACTIVATION);
        }
    }
    if (d.enabled && !wasEnabled) {
        w.AddColliderToWorld(*c);
        c->object->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (c->inWorld) {
        w.PlaceCharacterObject(*c);
        if (filterChanged) w.RefilterCollider(*c);
        if (detectOff) {
            // Solid touches end; trigger touches go on.
            for (auto it = w.pairs.begin(); it != w.pairs.end();) {
                PairState& p = it->second;
                if ((p.a == c->index || p.b == c->index) && !p.trigger) {
                    // The event has to go out before the erase, because p refers to the element
                    // being removed. Pairs that were not touching go without an event.
                    if (p.touching) w.EmitPair(p, ContactPhase::Exit);
                    it = w.pairs.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
}

CharacterDesc PhysicsWorld::GetCharacterDesc(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return (c && c->character) ? c->character->desc : CharacterDesc{};
}

// Returns 0, as for a move without contact flags, when the handle names no character.
int PhysicsWorld::MoveCharacter(ColliderHandle h, const Vector3& displacement) {
    ColliderRec* c = m_impl->Collider(h);
    if (!c || !c->character) return 0;
    return m_impl->MoveCharacter(*c, displacement);
}

void PhysicsWorld::SetCharacterPosition(ColliderHandle h, const Vector3& position) {
    BulletWorld& w = *m_impl;
    ColliderRec* c = w.Collider(h);
    if (!c || !c->character) return;
    if (!Vec3::IsFinite(position)) {
        Debug::LogWarning("Physics: ignored a non-finite character position");
        return;
    }
    c->character->desc.position = position;
    // The position is set directly, without a sweep, so the collider stood on before no longer
    // applies.
    c->character->ground = {};
    w.PlaceCharacterObject(*c);
}

Vector3 PhysicsWorld::GetCharacterPosition(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return (c && c->character) ? c->character->desc.position : Vector3(0);
}
bool PhysicsWorld::IsCharacterGrounded(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return c && c->character && c->character->grounded;
}
int PhysicsWorld::GetCharacterCollisionFlags(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return (c && c->character) ? c->character->flags : 0;
}
Vector3 PhysicsWorld::GetCharacterVelocity(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return (c && c->character) ? c->character->velocity : Vector3(0);
}
const std::vector<PhysicsControllerHit>& PhysicsWorld::GetCharacterHits(ColliderHandle h) const {
    // Shared empty list, so that a reference can be returned for a bad handle as well.
    static const std::vector<PhysicsControllerHit> none;
    const ColliderRec* c = m_impl->Collider(h);
    return (c && c->character) ? c->character->hits : none;
}
ColliderHandle PhysicsWorld::GetCharacterGround(ColliderHandle h) const {
    const ColliderRec* c = m_impl->Collider(h);
    return (c && c->character) ? c->character->ground : ColliderHandle{};
}

}  // namespace engine
