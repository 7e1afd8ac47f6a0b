#pragma once
// Private to engine/physics: the Bullet side of PhysicsWorld. Never include this
// from a public header.
#include "engine/core/WarningLimit.h"
#include "engine/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const PhysicsPose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline PhysicsPose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }
bool IsFinitePose(const PhysicsPose& p);

// What a collision object is, stored in its user index.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

/// How a participant of a pair moves, which decides what messages a pair gets.
enum class Motion { Static, Kinematic, Dynamic, Character };

struct CharacterState {
    CharacterDesc desc;
    int flags = 0;
    bool grounded = false;
    Vector3 velocity{0, 0, 0};
    std::vector<PhysicsControllerHit> hits;
    ColliderHandle ground;
    btTransform groundPose;     // ground collider's world pose when last stood on
    std::unique_ptr<btCapsuleShape> sweepShape;  // capsule shrunk by nothing; sweeps use it
};

struct ColliderRec {
    uint32_t generation = 1;
    bool alive = false;
    ColliderDesc desc;
    bool usable = false;          // the shape could be built
    bool inWorld = false;         // own object added, or compounded into its body
    int childIndex = -1;          // in the body's compound
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> meshInterface;
    btTransform shapeOffset = btTransform::getIdentity();  // collider frame -> shape frame
    std::unique_ptr<btCollisionObject> object;              // free colliders, triggers, characters
    std::unique_ptr<CharacterState> character;
    uint32_t index = 0;
    ColliderHandle handle() const { return {index, generation}; }
};

struct BodyRec {
    uint32_t generation = 1;
    bool alive = false;
    RigidbodyDesc desc;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<uint32_t> colliders;       // attached, any kind
    std::vector<uint32_t> childColliders;  // compound child i -> collider slot
    bool hasTarget = false;
    // Out of the world but kept whole (body, compound, shapes), so switching it on
    // again costs no allocation.
    bool parked = false;
    btTransform target;
    btVector3 velocityBeforeStep{0, 0, 0};  // approach speed for enter events
    uint32_t index = 0;
    BodyHandle handle() const { return {index, generation}; }
};

struct PairState {
    uint32_t a = 0, b = 0;  // collider slots, a < b
    uint32_t genA = 0, genB = 0;
    bool trigger = false;
    bool touching = false;
    uint64_t seenStep = 0;
    int pointCount = 0;
    PhysicsContactPoint points[PhysicsContactEvent::kMaxPoints];
    void* userA = nullptr;
    void* userB = nullptr;
    BodyHandle bodyA, bodyB;
};

class PairFilter;

// A freed slot is reused (keeping its generation), otherwise a new record is appended.
template <typename Record>
uint32_t TakeSlot(std::vector<std::unique_ptr<Record>>& records, std::vector<uint32_t>& freeSlots,
                  uint32_t firstGeneration) {
    if (!freeSlots.empty()) {
        uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    records.push_back(std::make_unique<Record>());
    records.back()->generation = firstGeneration;
    return uint32_t(records.size() - 1);
}

struct BulletWorld {
    BulletWorld();
    ~BulletWorld();

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<PairFilter> filter;

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // slot 0 unused
    std::vector<uint32_t> freeColliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;         // slot 0 unused
    std::vector<uint32_t> freeBodies;
    uint32_t firstGeneration = 1;  // of new slots; raised by Clear so old handles stay invalid
    int liveBodies = 0;
    int liveColliders = 0;

    std::array<uint32_t, 32> layerMatrix{};  // bit b of [a]: layers a and b collide
    bool queriesHitTriggers = true;
    // Per world, so a new world warns afresh; queries are const, hence mutable.
    mutable WarningLimit queryWarnings;
    WarningLimit characterWarnings;
    Vector3 gravity{0, -9.81f, 0};

    std::unordered_map<uint64_t, PairState> pairs;
    std::vector<PhysicsContactEvent> events;
    uint64_t stepCount = 0;
    float lastStep = 0.02f;

    mutable btAlignedObjectArray<const btDbvtNode*> overlapStack;  // reused by sphere overlaps

    // --- lookups ---
    ColliderRec* Collider(ColliderHandle h);
    const ColliderRec* Collider(ColliderHandle h) const;
    BodyRec* Body(BodyHandle h);
    const BodyRec* Body(BodyHandle h) const;
    BodyRec* BodyOf(const ColliderRec& c);
    const BodyRec* BodyOf(const ColliderRec& c) const;

    /// The collider behind a collision object (and compound child, when known).
    ColliderRec* ColliderOfObject(const btCollisionObject* object, int childIndex) const;
    Motion MotionOf(const ColliderRec& c) const;
    bool LayersCollide(int a, int b) const { return a >= 0 && a < 32 && b >= 0 && b < 32 && (layerMatrix[a] >> b) & 1u; }

    // --- building ---
    bool BuildShape(ColliderRec& c, bool forDynamicBody);
    btTransform ColliderWorldTransform(const ColliderRec& c) const;  // collider frame
    void AddColliderToWorld(ColliderRec& c);
    void RemoveColliderFromWorld(ColliderRec& c);
    void RebuildBody(BodyRec& b);
    void AddBodyToWorld(BodyRec& b);
    void RemoveBodyFromWorld(BodyRec& b);
    void UpdateMassProps(BodyRec& b);
    void SyncAttachedObjects(BodyRec& b);
    /// Re-inserts an object so the pair filter is asked again.
    void RefilterCollider(ColliderRec& c);
    void RefilterBody(BodyRec& b);

    // --- contacts ---
    void CollectContacts();
    void ExitPairsOf(uint32_t colliderSlot);
    void EmitPair(const PairState& p, ContactPhase phase);
    Vector3 VelocityOf(const ColliderRec& c, const Vector3& at, bool beforeStep) const;

    // --- characters ---
    int MoveCharacter(ColliderRec& c, const Vector3& displacement);
    void PlaceCharacterObject(ColliderRec& c);
};

/// Decides which broadphase pairs exist: the layer matrix and the message rules.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(BulletWorld& w) : m_world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    bool Allowed(const btCollisionObject* a, const btCollisionObject* b) const;

private:
    BulletWorld& m_world;
};

/// Whether a query with this mask and trigger rule sees the collider.
bool QueryAccepts(const BulletWorld& w, const ColliderRec& c, int layerMask, bool hitTriggers);
/// Whether the point lies inside the collider's primitive (box, sphere, capsule).
bool PointInsidePrimitive(const BulletWorld& w, const ColliderRec& c, const btVector3& point);

}  // namespace engine::detail
