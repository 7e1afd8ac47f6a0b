/*
 * Static front of the physics world: each call fetches the one PhysicsSystem through S(), which
 * first runs SyncFresh, and then forwards to its world. Ray and sweep results come back as
 * PhysicsRayHit and are turned into RaycastHit by Fill, while overlaps come back as handles that
 * ColliderOf maps to Collider pointers. Fixed stack buffers take the raw results, so the variants
 * that fill a caller's array create no vector here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

#include <array>

namespace engine {

namespace {
// Going through here rather than calling Instance() directly keeps every query and setting behind
// SyncFresh.
PhysicsSystem& S() {
    PhysicsSystem& s = PhysicsSystem::Instance();
    s.SyncFresh();
    return s;
}

void Fill(RaycastHit& out, const PhysicsRayHit& h) {
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.triangleIndex = h.triangleIndex;
    // The cast relies on userData having been set from a Collider pointer when the collider was
    // created; any other pointer type there would break it.
    out.collider = static_cast<Collider*>(h.userData);
}

// Upper limit for RaycastAll; when a ray crosses more colliders, the nearest 256 are kept.
constexpr int kMaxAllHits = 256;
}  // namespace

Vector3 Physics::gravity() { return S().world().gravity(); }
void Physics::SetGravity(const Vector3& g) { S().world().SetGravity(g); }
bool Physics::queriesHitTriggers() { return S().world().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { S().world().SetQueriesHitTriggers(hit); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return S().world().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsRayHit h;
    if (!S().world().Raycast(origin, direction, maxDistance, layerMask, triggers, &h)) {
        // A miss clears the caller's struct, so results of an earlier query cannot be mistaken for
        // this one.
        hit = RaycastHit{};
        return false;
    }
    Fill(hit, h);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::array<PhysicsRayHit, kMaxAllHits> hits;
    int n = S().world().RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits.data(), kMaxAllHits);
    std::vector<RaycastHit> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) Fill(out[size_t(i)], hits[size_t(i)]);
    return out;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, RaycastHit* results, int size,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    if (!results || size <= 0) return 0;
    std::array<PhysicsRayHit, 64> hits;
    // The stack buffer bounds the result as well as size does: a caller passing size 100 gets at
    // most the 64 nearest hits.
    int cap = std::min(size, 64);
    int n = S().world().RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits.data(), cap);
    for (int i = 0; i < n; ++i) Fill(results[i], hits[size_t(i)]);
    return n;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsRayHit h;
    if (!S().world().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &h)) {
        hit = RaycastHit{};
        return false;
    }
    Fill(hit, h);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    int total = 0;
    std::array<ColliderHandle, 64> buffer;
    // total receives the full number of matches even when the buffer is too small for them.
    int n = S().world().OverlapSphere(position, radius, layerMask, triggers, buffer.data(), 64, &total);
    if (total > n) {
        // With 100 matches the first pass writes 64 and reports 100, so the query is run again
        // into a vector of exactly that size. Up to 64 matches need only the first pass.
        std::vector<ColliderHandle> all(static_cast<size_t>(total));
        n = S().world().OverlapSphere(position, radius, layerMask, triggers, all.data(), total, &total);
        for (int i = 0; i < n; ++i)
            if (Collider* c = S().ColliderOf(all[size_t(i)])) out.push_back(c);
        return out;
    }
    for (int i = 0; i < n; ++i)
        if (Collider* c = S().ColliderOf(buffer[size_t(i)])) out.push_back(c);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, Collider** results, int size, int layerMask,
                                   QueryTriggerInteraction triggers) {
    if (!results || size <= 0) return 0;
    constexpr int kChunk = 64;
    std::array<ColliderHandle, kChunk> buffer;
    // One pass of at most 64 handles, even for a larger caller array.
    int cap = std::min(size, kChunk);
    int n = S().world().OverlapSphere(position, radius, layerMask, triggers, buffer.data(), cap);
    // Handles without a Collider are skipped, so written can end below n and the results stay
    // without gaps.
    int written = 0;
    for (int i = 0; i < n; ++i)
        if (Collider* c = S().ColliderOf(buffer[size_t(i)])) results[written++] = c;
    return written;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return S().world().CheckSphere(position, radius, layerMask, triggers);
}

// The world stores which layers do collide, the public call says which do not, hence the negation
// here and in the getter.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { S().world().SetLayerCollision(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !S().world().LayersCollide(a, b); }
void Physics::SyncTransforms() { S().SyncAll(); }

}  // namespace engine
