#pragma once
// Plain types shared by the physics world and its component fronts. Nothing here
// names a Bullet type, so game code can include it freely.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// Slot index plus generation; a handle to a removed entry reads as invalid.
template <typename Tag>
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    explicit operator bool() const { return valid(); }
    bool operator==(const PhysicsHandle&) const = default;
    uint64_t key() const { return (uint64_t(generation) << 32) | index; }
};
struct BodyTag {};
struct ColliderTag {};
using BodyHandle = PhysicsHandle<BodyTag>;
using ColliderHandle = PhysicsHandle<ColliderTag>;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

/// Per-axis freezes of a rigid body, combinable as flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) { return (int(set) & int(flag)) == int(flag); }

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

/// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// What a character capsule touched during its last move (flags).
enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

/// Triangle soup in local space, shared by every collider built from it.
struct TriangleMeshData {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle
};

/// Height samples on a regular grid in local space: the grid starts at the local
/// origin and spreads along +X and +Z; heights are local Y.
struct HeightfieldData {
    int samplesX = 0;                 // columns (along X)
    int samplesZ = 0;                 // rows (along Z)
    float cellSizeX = 1.0f;
    float cellSizeZ = 1.0f;
    std::vector<float> heights;       // row-major: heights[z * samplesX + x]
    float HeightAt(int x, int z) const { return heights[size_t(z) * size_t(samplesX) + size_t(x)]; }
    float SizeX() const { return (samplesX - 1) * cellSizeX; }
    float SizeZ() const { return (samplesZ - 1) * cellSizeZ; }
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh, Heightfield };

/// A collision shape in its collider's frame. Sizes are final (already scaled).
struct PhysicsShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};     // box: full extents
    float radius = 0.5f;       // sphere, capsule
    float height = 2.0f;       // capsule: end to end, caps included
    int direction = 1;         // capsule axis: 0 X, 1 Y, 2 Z
    Vector3 meshScale{1, 1, 1};
    std::shared_ptr<const TriangleMeshData> mesh;
    std::shared_ptr<const HeightfieldData> heightfield;

    static PhysicsShape Box(Vector3 size, Vector3 center = {0, 0, 0});
    static PhysicsShape Sphere(float radius, Vector3 center = {0, 0, 0});
    static PhysicsShape Capsule(float radius, float height, int direction = 1, Vector3 center = {0, 0, 0});
    static PhysicsShape Mesh(std::shared_ptr<const TriangleMeshData> mesh, Vector3 scale = {1, 1, 1});
    static PhysicsShape Heightfield(std::shared_ptr<const HeightfieldData> field);

    /// Empty when usable, else why not (zero size, NaN, missing data).
    const char* Problem() const;
};

struct PhysicsPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

struct RigidbodyDesc {
    PhysicsPose pose;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool useGravity = true;
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    void* userData = nullptr;
};

/// Surface response of a collider; also names a ground material for sounds.
struct PhysicsSurface {
    float friction = 0.6f;
    float bounciness = 0.0f;
};

struct ColliderDesc {
    PhysicsShape shape;
    /// World pose when `body` is empty, else the pose relative to the body.
    PhysicsPose pose;
    BodyHandle body;
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;
    PhysicsSurface surface;
    void* userData = nullptr;
};

/// A kinematic upright capsule moved by displacements.
struct CharacterDesc {
    Vector3 position{0, 0, 0};  // the object's position; the capsule sits at position + center
    Vector3 center{0, 0, 0};
    float height = 2.0f;
    float radius = 0.5f;
    float slopeLimit = 45.0f;   // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;
    bool detectCollisions = true;
    bool enabled = true;
    int layer = 0;
    void* userData = nullptr;
};

/// One hit of a ray or sweep.
struct PhysicsRayHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0.0f;
    ColliderHandle collider;
    BodyHandle body;
    void* userData = nullptr;     // the collider's
    int triangleIndex = -1;
};

struct PhysicsContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // on B, pointing towards A
    float separation = 0.0f;  // negative when penetrating
};

enum class ContactPhase { Enter, Stay, Exit };

/// A change or continuation of touch between two colliders.
struct PhysicsContactEvent {
    static constexpr int kMaxPoints = 4;
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;
    ColliderHandle a, b;
    BodyHandle bodyA, bodyB;
    void* userA = nullptr;
    void* userB = nullptr;
    int pointCount = 0;
    PhysicsContactPoint points[kMaxPoints];
    Vector3 relativeVelocity{0, 0, 0};  // velocity of A minus velocity of B
};

/// A surface the character capsule met during a move.
struct PhysicsControllerHit {
    ColliderHandle collider;
    BodyHandle body;
    void* userData = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Vector3 moveDirection{0, 0, 0};
    float moveLength = 0.0f;
};

}  // namespace engine
