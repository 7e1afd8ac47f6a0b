/*
 * Keeps game objects and the physics world in step. Colliders and bodies register here and get
 * world handles; before each step their transforms and settings are pushed into the world, and
 * afterwards body poses are written back. The m_applied and m_last fields remember what was last
 * exchanged, so only differences cause world calls. Contact events queue in the world until a
 * dispatch turns them into component messages, either in the callback stage or at once when a
 * collider leaves. Switching off usually parks the world object for reuse instead of destroying
 * it.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Normalized because Moved() and Relative() treat the rotation as a unit quaternion.
PhysicsPose PoseOf(const Transform* t) { return {t->position(), glm::normalize(t->rotation())}; }

// Poses read back from a transform differ in the last bits from what was
// written; only real moves count.
bool Moved(const PhysicsPose& a, const PhysicsPose& b) {
    // Distance in world units, or in body space when the poses compared are relative to a body.
    if (glm::length(a.position - b.position) > 1e-4f) return true;
    // About a hundredth of a degree; q and -q are the same rotation.
    return std::min(glm::length(a.rotation - b.rotation), glm::length(a.rotation + b.rotation)) > 1e-4f;
}

// The same for scales: a scale carried through a parent and back is not bit-equal.
bool Rescaled(const Vector3& a, const Vector3& b) {
    // The tolerance grows with the scale: for (100, 100, 100), of length about 173, it is about
    // 0.0017; below length 1 it stays at 0.00001.
    return glm::length(a - b) > 1e-5f * std::max(1.0f, glm::length(b));
}

// Expresses a child's world pose in the parent's frame. With an unrotated parent at (10, 0, 0), a
// child at (12, 0, 0) becomes (2, 0, 0). Scale plays no part here; it goes into the shape through
// BuildShape().
PhysicsPose Relative(const PhysicsPose& parent, const PhysicsPose& child) {
    Quaternion inv = glm::inverse(parent.rotation);
    return {inv * (child.position - parent.position), glm::normalize(inv * child.rotation)};
}

// Numbers must match exactly, while mesh and height data are compared by pointer, which keeps this
// cheap enough to run for each collider on each sync.
bool SameShape(const PhysicsShape& a, const PhysicsShape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.meshScale == b.meshScale && a.mesh == b.mesh &&
           a.heightfield == b.heightfield;
}

// Without a material the surface keeps the defaults of PhysicsSurface.
PhysicsSurface SurfaceOf(const std::shared_ptr<PhysicMaterial>& m) {
    PhysicsSurface s;
    if (m) {
        s.friction = m->dynamicFriction;
        s.bounciness = m->bounciness;
    }
    return s;
}

}  // namespace

// Removes in constant time by moving the last entry into the gap, so list order is not kept.
// Removing A from [A, B, C] leaves [C, B], with C now in slot 0. An item whose slot does not lead
// back to itself is left alone.
template <typename T>
void PhysicsSystem::SwapRemove(std::vector<T*>& list, T& item) {
    int& slot = item.m_systemSlot;
    if (slot < 0 || slot >= int(list.size()) || list[size_t(slot)] != &item) return;
    list[size_t(slot)] = list.back();
    list[size_t(slot)]->m_systemSlot = slot;
    list.pop_back();
    // Must come last: when the item is itself the last entry, the line that renumbers the moved
    // entry has just written its slot again.
    slot = -1;
}

// The first call creates the system and registers its two frame stages. The object is not deleted,
// because the registered callbacks hold its pointer.
PhysicsSystem& PhysicsSystem::Instance() {
    static PhysicsSystem* instance = [] {
        auto* s = new PhysicsSystem();
        FrameLoop::AddSystem(FrameStage::PhysicsStep, "physics", [s] { s->FixedStep(Time::fixedDeltaTime()); });
        FrameLoop::AddSystem(FrameStage::PhysicsCallbacks, "physics callbacks", [s] { s->DispatchEvents(); });
        return s;
    }();
    return *instance;
}

PhysicsSystem::PhysicsSystem() { ApplyProjectSettings(); }

// The inner loop starts at a, so each unordered pair is set once, a layer with itself included:
// 528 calls for 32 layers.
void PhysicsSystem::ApplyProjectSettings() {
    m_world.SetGravity(ProjectSettings::gravity());
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) m_world.SetLayerCollision(a, b, ProjectSettings::LayersCollide(a, b));
}

Collider* PhysicsSystem::ColliderOf(ColliderHandle h) const {
    return static_cast<Collider*>(m_world.GetColliderUserData(h));
}

// ---------------------------------------------------------------- registration

// Only bodies switched on count; a parked one keeps its entry but holds no colliders
// that are still on.
Rigidbody* PhysicsSystem::NearestBody(const Collider& c) const {
    // The walk starts at the collider's own object, so a body there wins over one on a parent.
    for (const Transform* t = c.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
        if (rb && rb->m_handle.valid() && rb->m_systemSlot >= 0) return rb;
    }
    return nullptr;
}

// Each collider picks its own nearest body again, so those under a nested body stay with that one.
void PhysicsSystem::ResolveBelow(GameObject& root) {
    root.VisitHierarchy([this](GameObject* go) {
        for (const auto& comp : go->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_systemSlot >= 0) Resolve(*c);
    });
}

// Brings a collider into the world, reusing its parked world object if that still exists. The slot
// doubles as the registered flag, which makes a second call do nothing.
void PhysicsSystem::Add(Collider& c) {
    if (c.m_systemSlot >= 0) return;
    c.m_systemSlot = int(m_colliders.size());
    m_colliders.push_back(&c);
    m_freshColliders.emplace_back(&c);
    if (c.m_handle.valid()) {
        if (m_world.IsValid(c.m_handle)) {
            // Parked: onto the body it belongs to now, fields and pose brought up to
            // date while still off, then back on.
            Resolve(c);
            SyncCollider(c);
            m_world.SetColliderEnabled(c.m_handle, true);
            return;
        }
        c.m_handle = {};  // the world was cleared while it was off
        c.m_attached = nullptr;
    }
    const int layer = c.gameObject()->layer();
    c.m_appliedLayer = layer;
    c.m_cachedParent = c.transform()->parent();
    // Characters take no part in body attachment. The position is recorded at creation so that the
    // first sync does not see a move.
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
        CharacterDesc d = cc->Desc();
        d.userData = &c;
        c.m_handle = m_world.CreateCharacter(d);
        cc->m_lastPosition = c.transform()->position();
        return;
    }
    ColliderDesc d;
    const PhysicsPose world = PoseOf(c.transform());
    c.m_appliedScale = c.transform()->lossyScale();
    d.shape = c.BuildShape(c.m_appliedScale);
    c.m_appliedShape = d.shape;
    Rigidbody* rb = NearestBody(c);
    c.m_attached = rb;
    d.body = rb ? rb->m_handle : BodyHandle{};
    // The world wants the pose relative to the body if there is one, otherwise in world space.
    // SyncCollider() compares against the same form later.
    d.pose = rb ? Relative(PoseOf(rb->transform()), world) : world;
    c.m_appliedPose = d.pose;
    d.isTrigger = c.isTrigger;
    c.m_appliedTrigger = c.isTrigger;
    d.layer = layer;
    d.surface = SurfaceOf(c.sharedMaterial);
    c.m_appliedMaterial = c.sharedMaterial.get();
    d.userData = &c;
    c.m_handle = m_world.CreateCollider(d);
}

// Parks the collider, or destroys it when asked to or when it is a character. A parked collider
// has no slot but keeps its handle, so a later call with destroy set still gets through the first
// test to free it.
void PhysicsSystem::Remove(Collider& c, bool destroy) {
    const bool registered = c.m_systemSlot >= 0;
    if (!registered && !(destroy && c.m_handle.valid())) return;
    if (registered) SwapRemove(m_colliders, c);
    const bool park = !destroy && !dynamic_cast<CharacterController*>(&c);
    if (c.m_handle.valid() && registered) {
        // Touches end now, while both sides still exist; the one leaving is
        // only named to the others.
        c.m_leaving = true;
        // Switching off makes the world queue the exits, and dispatching before the handle is
        // destroyed lets Deliver() still match it to the collider.
        m_world.SetColliderEnabled(c.m_handle, false);
        DispatchEvents();
        c.m_leaving = false;
    }
    if (park) return;  // kept, switched off, with its body
    if (c.m_handle.valid()) m_world.DestroyCollider(c.m_handle);
    c.m_handle = {};
    c.m_attached = nullptr;
}

// Registers a body, either marking a parked one for return or creating a new one. The handle has
// to be set before ResolveBelow(), since NearestBody() skips bodies without one.
void PhysicsSystem::Add(Rigidbody& b) {
    if (b.m_systemSlot >= 0) return;
    b.m_systemSlot = int(m_bodies.size());
    m_bodies.push_back(&b);
    m_freshBodies.emplace_back(&b);
    if (b.m_handle.valid()) {
        if (m_world.IsValid(b.m_handle)) {
            // Parked: it comes back into the world at the next sync, where its
            // transform is then, once its colliders are back on too.
            b.m_unparkPending = true;
            // A move requested before parking is dropped, so the body returns at its transform.
            b.m_hasMoveTarget = false;
            ResolveBelow(*b.gameObject());
            return;
        }
        b.m_handle = {};  // the world was cleared while it was off
    }
    b.m_unparkPending = false;
    RigidbodyDesc d;
    d.pose = PoseOf(b.transform());
    d.mass = b.mass;
    d.drag = b.drag;
    d.angularDrag = b.angularDrag;
    d.isKinematic = b.isKinematic;
    d.useGravity = b.useGravity;
    d.detectCollisions = b.detectCollisions;
    d.constraints = b.constraints;
    d.collisionDetectionMode = b.collisionDetectionMode;
    d.userData = &b;
    b.m_applied = d;
    // Recorded as already exchanged, so the first sync does not take the starting pose for a move.
    b.m_lastWritten = d.pose;
    b.m_handle = m_world.CreateBody(d);
    if (!b.isKinematic) {
        // Velocities held while there was no active body are applied now that a handle exists; a
        // kinematic body just discards them.
        if (b.m_pendingVelocity != Vector3(0.0f)) m_world.SetVelocity(b.m_handle, b.m_pendingVelocity);
        if (b.m_pendingAngularVelocity != Vector3(0.0f)) m_world.SetAngularVelocity(b.m_handle, b.m_pendingAngularVelocity);
    }
    b.m_pendingVelocity = b.m_pendingAngularVelocity = Vector3(0.0f);
    // Colliders below it now belong to it.
    ResolveBelow(*b.gameObject());
}

// Takes the body out of the list first, so that NearestBody() passes over it when its colliders
// look for a new owner. With a chassis body under a truck body, switching off the chassis alone
// hands its colliders to the truck.
void PhysicsSystem::Remove(Rigidbody& b, bool destroy) {
    const bool registered = b.m_systemSlot >= 0;
    if (!registered && !(destroy && b.m_handle.valid())) return;
    if (registered) SwapRemove(m_bodies, b);
    b.m_unparkPending = false;
    const BodyHandle h = b.m_handle;
    if (!destroy && h.valid()) {
        // Switched off with its object (or on the way out), its colliders go out
        // with it and stay compounded; the body alone switched off lets go of
        // those still on.
        if (b.gameObject()->activeInHierarchy() && !b.IsDestroyRequested())
            for (size_t i = 0; i < m_colliders.size(); ++i)
                if (m_colliders[i]->m_attached.get() == &b) Resolve(*m_colliders[i]);
        m_world.ParkBody(h);
        b.m_pendingVelocity = b.m_pendingAngularVelocity = Vector3(0.0f);
        return;
    }
    // Colliders are moved to another body, or to none, before the world body they hang on is
    // destroyed.
    b.m_handle = {};
    for (size_t i = 0; i < m_colliders.size(); ++i)
        if (m_colliders[i]->m_attached.get() == &b) Resolve(*m_colliders[i]);
    m_world.DestroyBody(h);
}

// Runs from SyncBody(), not from Add(), so the pose is the transform's at sync time. Storing it as
// last written keeps the move check that follows from placing the body a second time.
void PhysicsSystem::Unpark(Rigidbody& b) {
    b.m_unparkPending = false;
    const PhysicsPose pose = PoseOf(b.transform());
    m_world.UnparkBody(b.m_handle, pose);
    b.m_lastWritten = pose;
    if (!b.isKinematic) {
        if (b.m_pendingVelocity != Vector3(0.0f)) m_world.SetVelocity(b.m_handle, b.m_pendingVelocity);
        if (b.m_pendingAngularVelocity != Vector3(0.0f)) m_world.SetAngularVelocity(b.m_handle, b.m_pendingAngularVelocity);
    }
    b.m_pendingVelocity = b.m_pendingAngularVelocity = Vector3(0.0f);
}

// Finds the collider's owner again and reattaches it if that changed. The parent is cached even
// when nothing else happens, so SyncCollider() does not ask again for the same parent change.
void PhysicsSystem::Resolve(Collider& c) {
    c.m_cachedParent = c.transform()->parent();
    if (dynamic_cast<CharacterController*>(&c) || !c.m_handle.valid()) return;
    Rigidbody* rb = NearestBody(c);
    // The same component is not enough: its world body may have been created anew, so the world's
    // own record must agree too.
    if (rb == c.m_attached.get() && (rb == nullptr || m_world.GetColliderBody(c.m_handle) == rb->m_handle)) return;
    const PhysicsPose world = PoseOf(c.transform());
    c.m_attached = rb;
    // The pose is recomputed for the new frame, so the collider stays where it is in the world
    // while its owner changes.
    c.m_appliedPose = rb ? Relative(PoseOf(rb->transform()), world) : world;
    m_world.AttachCollider(c.m_handle, rb ? rb->m_handle : BodyHandle{}, c.m_appliedPose);
}

// ---------------------------------------------------------------- sync

void PhysicsSystem::SyncBody(Rigidbody& b) {
    b.ApplySettings(false);
    if (b.m_unparkPending) Unpark(b);
    const PhysicsPose now = PoseOf(b.transform());
    // An explicit target takes precedence over a changed transform and is used once. The last
    // written pose is left alone, so WriteBack() can notice where the body ended up and move the
    // transform there.
    if (b.m_hasMoveTarget) {
        b.m_hasMoveTarget = false;
        if (b.isKinematic) m_world.MoveBody(b.m_handle, b.m_moveTarget);
        else m_world.SetBodyPose(b.m_handle, b.m_moveTarget);
    } else if (Moved(now, b.m_lastWritten)) {
        // Moved by code: kinematic bodies follow, dynamic ones are placed there.
        if (b.isKinematic) m_world.MoveBody(b.m_handle, now);
        else m_world.SetBodyPose(b.m_handle, now);
        b.m_lastWritten = now;
    }
}

// Copies the simulated pose to the transform. Sleeping dynamic bodies are skipped, as they have
// not moved.
void PhysicsSystem::WriteBack(Rigidbody& b) {
    if (!b.m_handle.valid() || (!b.isKinematic && m_world.IsSleeping(b.m_handle))) return;
    const PhysicsPose p = m_world.GetBodyPose(b.m_handle);
    // Small drift adds up against the last written pose instead of getting lost: at 0.00004 units
    // a step, the third step reaches 0.00012 and is written.
    if (!Moved(p, b.m_lastWritten)) return;
    b.transform()->SetPositionAndRotation(p.position, p.rotation);
    // Read back rather than copied from p, because passing through parent transforms can change
    // the last bits and the next sync compares with what the transform returns.
    b.m_lastWritten = PoseOf(b.transform());
}

void PhysicsSystem::SyncCharacter(CharacterController& c) {
    c.SyncDesc();
    const Vector3 now = c.transform()->position();
    // Only a transform changed since the last recorded position repositions the character; smaller
    // differences count as rounding.
    if (glm::length(now - c.m_lastPosition) > 1e-4f) {
        m_world.SetCharacterPosition(c.m_handle, now);
        c.m_lastPosition = now;
    }
}

void PhysicsSystem::SyncCollider(Collider& c) {
    if (!c.m_handle.valid()) return;
    const int layer = c.gameObject()->layer();
    // Handled before the character branch because characters have layers too; what follows that
    // branch concerns ordinary shapes only.
    if (layer != c.m_appliedLayer) {
        m_world.SetColliderLayer(c.m_handle, layer);
        c.m_appliedLayer = layer;
    }
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
        SyncCharacter(*cc);
        return;
    }
    Rigidbody* attached = c.m_attached.get();
    if (c.transform()->parent() != c.m_cachedParent || (attached && attached->m_systemSlot < 0) ||
        (!attached && c.m_attached.rawGeneration() != 0))
        Resolve(c);
    attached = c.m_attached.get();
    const PhysicsPose world = PoseOf(c.transform());
    // Relative to the body, a collider that merely rides along keeps the same pose and causes no
    // world call.
    const PhysicsPose pose = attached ? Relative(PoseOf(attached->transform()), world) : world;
    if (Moved(pose, c.m_appliedPose)) {
        m_world.SetColliderPose(c.m_handle, pose);
        c.m_appliedPose = pose;
    }
    const Vector3 scale = c.transform()->lossyScale();
    // The comparison shape uses the old scale, so rounding in the scale alone does not rebuild it.
    // Going from 1 to 1.000001 on each axis is ignored, while a changed radius is still seen.
    if (Rescaled(scale, c.m_appliedScale) || !SameShape(c.BuildShape(c.m_appliedScale), c.m_appliedShape)) {
        c.m_appliedScale = scale;
        c.m_appliedShape = c.BuildShape(scale);
        m_world.SetColliderShape(c.m_handle, c.m_appliedShape);
    }
    if (c.isTrigger != c.m_appliedTrigger) {
        m_world.SetColliderTrigger(c.m_handle, c.isTrigger);
        c.m_appliedTrigger = c.isTrigger;
    }
    if (c.sharedMaterial.get() != c.m_appliedMaterial) {
        m_world.SetColliderSurface(c.m_handle, SurfaceOf(c.sharedMaterial));
        c.m_appliedMaterial = c.sharedMaterial.get();
    }
}

// Brings newly added objects up to date without a full sweep. Bodies go first because collider
// poses are measured against them; entries that are gone or switched off again are skipped.
void PhysicsSystem::SyncFresh() {
    if (m_freshBodies.empty() && m_freshColliders.empty()) return;
    for (auto& b : m_freshBodies)
        if (Rigidbody* body = b.get(); body && body->m_systemSlot >= 0) SyncBody(*body);
    for (auto& c : m_freshColliders)
        if (Collider* col = c.get(); col && col->m_systemSlot >= 0) SyncCollider(*col);
    m_freshBodies.clear();
    m_freshColliders.clear();
}

// The fresh lists can be dropped because whatever is still registered is also in the main lists
// walked here.
void PhysicsSystem::SyncAll() {
    m_freshBodies.clear();
    m_freshColliders.clear();
    for (Rigidbody* b : m_bodies) SyncBody(*b);
    // Indexed: a resolve may not change the list, but stay safe if it grows.
    for (size_t i = 0; i < m_colliders.size(); ++i) SyncCollider(*m_colliders[i]);
}

// Transforms go in before the step and come out after it. Contact messages are not sent here; they
// wait for a dispatch.
void PhysicsSystem::FixedStep(float dt) {
    SyncAll();
    m_world.Step(dt);
    ++m_steps;
    for (Rigidbody* b : m_bodies) WriteBack(*b);
}

// ---------------------------------------------------------------- messages

void PhysicsSystem::DispatchEvents() {
    // Handlers may switch colliders off, which adds exits: take the batch first
    // and loop until the world has nothing more to say.
    ++m_dispatchDepth;
    // The limit stops handlers that keep causing new events from holding the frame forever; events
    // left after 8 rounds stay queued in the world.
    for (int round = 0; round < 8 && !m_world.PendingEvents().empty(); ++round) {
        std::vector<PhysicsContactEvent> local;
        // The outermost call reuses the member's storage. A handler that removes a collider
        // dispatches again while that batch is still being walked, so nested calls need their own.
        std::vector<PhysicsContactEvent>& batch = m_dispatchDepth == 1 ? m_events : local;
        m_world.TakeEvents(batch);
        for (size_t i = 0; i < batch.size(); ++i) Deliver(batch[i]);
        batch.clear();
    }
    --m_dispatchDepth;
}

void PhysicsSystem::Deliver(const PhysicsContactEvent& e) {
    auto* a = static_cast<Collider*>(e.userA);
    auto* b = static_cast<Collider*>(e.userB);
    // Only fronts still in the world are safe to touch; a collider that has
    // just left it is passed as the other side of the message it caused.
    Collider* liveA = ColliderOf(e.a) == a ? a : nullptr;
    // The event's pointer is only compared with what the handle now leads to, not dereferenced,
    // since its object may be gone.
    Collider* liveB = ColliderOf(e.b) == b ? b : nullptr;
    if (liveA && liveB) {
        DeliverSide(liveA, liveB, e, true);
        DeliverSide(liveB, liveA, e, false);
    }
}

// Sends one side's view of a contact to the components on the collider's object and, if different,
// on its body's object.
void PhysicsSystem::DeliverSide(Collider* self, Collider* other, const PhysicsContactEvent& e, bool selfIsA) {
    if (self->m_leaving || !self->isActiveAndEnabled() || !self->gameObject()->activeInHierarchy()) return;
    m_targets.clear();
    auto collect = [&](GameObject* go) {
        for (const auto& comp : go->components())
            if (!comp->IsDestroyRequested()) m_targets.push_back(comp.get());
    };
    collect(self->gameObject());
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject()) collect(rb->gameObject());
    std::vector<Component*> targets;
    targets.swap(m_targets);  // handlers may deliver nested messages
    if (e.trigger) {
        for (Component* t : targets) {
            switch (e.phase) {
            case ContactPhase::Enter: t->OnTriggerEnter(other); break;
            case ContactPhase::Stay: t->OnTriggerStay(other); break;
            case ContactPhase::Exit: t->OnTriggerExit(other); break;
            }
        }
    } else {
        Collision c;
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        // Vectors are stored from A's side and flipped for B: (3, 0, 0) for A reads (-3, 0, 0) for
        // B.
        c.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
        c.contactCount = e.pointCount;
        // At most four points are copied.
        for (int i = 0; i < e.pointCount && i < 4; ++i) {
            ContactPoint& p = c.contacts[size_t(i)];
            p.point = e.points[i].point;
            p.normal = selfIsA ? e.points[i].normal : -e.points[i].normal;
            p.separation = e.points[i].separation;
            p.thisCollider = self;
            p.otherCollider = other;
        }
        for (Component* t : targets) {
            switch (e.phase) {
            case ContactPhase::Enter: t->OnCollisionEnter(c); break;
            case ContactPhase::Stay: t->OnCollisionStay(c); break;
            case ContactPhase::Exit: t->OnCollisionExit(c); break;
            }
        }
    }
    // Hands the storage back for the next call, unless a nested delivery has already left its own
    // there; old entries are cleared before use.
    if (m_targets.empty()) m_targets.swap(targets);
}

// Copies the hits into records before any handler runs, because the list belongs to the world and
// a handler may cause it to change.
void PhysicsSystem::DeliverControllerHits(CharacterController& cc) {
    const auto& hits = m_world.GetCharacterHits(cc.m_handle);
    if (hits.empty()) return;
    std::vector<ControllerColliderHit> records;
    records.reserve(hits.size());
    for (const PhysicsControllerHit& h : hits) {
        ControllerColliderHit r;
        r.controller = &cc;
        r.collider = ColliderOf(h.collider);
        r.point = h.point;
        r.normal = h.normal;
        r.moveDirection = h.moveDirection;
        r.moveLength = h.moveLength;
        // Hits whose handle no longer leads to a collider are dropped.
        if (r.collider) records.push_back(r);
    }
    std::vector<Component*> targets;
    for (const auto& comp : cc.gameObject()->components())
        if (!comp->IsDestroyRequested()) targets.push_back(comp.get());
    for (const ControllerColliderHit& r : records)
        for (Component* t : targets) t->OnControllerColliderHit(r);
}

}  // namespace engine
