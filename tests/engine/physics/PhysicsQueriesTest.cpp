/*
 * Checks the world's spatial queries: raycasts, sphere casts and overlap tests, with their layer
 * masks, trigger handling and limits. Tests on PhysicsQueriesTest share a trigger standing in
 * front of a solid wall, so a ray along +z from the origin meets the trigger first, and the wall
 * only if the trigger is left out or further hits are asked for. Tests on PhysicsWorldTest do
 * without that pair and build their own shapes, which their counts and misses depend on. Colliders
 * are queried right after creation, with no step in between.
 */
#include "PhysicsWorldFixture.h"

#include "engine/core/Debug.h"

#include <cmath>
#include <limits>

namespace engine::test {
namespace {

class PhysicsQueriesTest : public PhysicsWorldTest {
protected:
    void SetUp() override {
        // A solid wall on layer 1 at z = 5 (front face), a trigger on layer 2 at z = 3.
        wall = StaticBox({0, 0, 5.5f}, {4, 4, 1}, 1);
        // Half the depth of 0.5 puts the near face at z = 2.75, the distance the ray cases expect.
        trigger = StaticBox({0, 0, 3.0f}, {4, 4, 0.5f}, 2, true);
    }
    ColliderHandle wall, trigger;
};

// distance and hitsTrigger are read only after a hit. globalHitsTriggers decides the outcome only
// under UseGlobal: the Ignore rows set it to true and still skip the trigger.
struct RayCase {
    const char* name;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    bool hit;
    float distance;  // expected when hit
    bool hitsTrigger;
};

TEST_F(PhysicsQueriesTest, RaycastAgainstLayersAndTriggers) {
    const int all = ~0;
    // The length limit is inclusive: 5.0 reaches the wall, 4.9 does not. Masks are bit sets, 1 <<
    // 1 for the wall's layer and 1 << 2 for the trigger's, and the trigger rule applies on top:
    // with 1 << 2 and Ignore, nothing is left to hit.
    const RayCase cases[] = {
        {"hits the trigger first", 100, all, QueryTriggerInteraction::Collide, true, true, 2.75f, true},
        {"ignore skips the trigger", 100, all, QueryTriggerInteraction::Ignore, true, true, 5.0f, false},
        {"global setting off skips it", 100, all, QueryTriggerInteraction::UseGlobal, false, true, 5.0f, false},
        {"global setting on hits it", 100, all, QueryTriggerInteraction::UseGlobal, true, true, 2.75f, true},
        {"mask without the wall misses", 100, 1 << 2, QueryTriggerInteraction::Ignore, true, false, 0, false},
        {"mask with the wall only", 100, 1 << 1, QueryTriggerInteraction::Collide, true, true, 5.0f, false},
        {"too short misses", 4.9f, all, QueryTriggerInteraction::Ignore, true, false, 0, false},
        {"exactly the distance hits", 5.0f, all, QueryTriggerInteraction::Ignore, true, true, 5.0f, false},
        {"zero length misses", 0.0f, all, QueryTriggerInteraction::Collide, true, false, 0, false},
        {"infinite length hits", std::numeric_limits<float>::infinity(), all, QueryTriggerInteraction::Ignore, true,
         true, 5.0f, false},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetQueriesHitTriggers(c.globalHitsTriggers);
        PhysicsRayHit hit;
        bool got = world.Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers, &hit);
        // A mismatch ends the whole test, so the fields of hit are read only when a hit was both
        // expected and reported.
        ASSERT_EQ(got, c.hit);
        if (!got) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_EQ(hit.collider, c.hitsTrigger ? trigger : wall);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST_F(PhysicsQueriesTest, RaycastAllSortsAndDedupes) {
    PhysicsRayHit hits[8];
    // The direction has length 2, so it need not be normalized. One entry per collider is
    // expected, by distance: the trigger comes first although the wall was created before it.
    int n = world.RaycastAll({0, 0, 0}, {0, 0, 2}, 100, ~0, QueryTriggerInteraction::Collide, hits, 8);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, wall);
    // A buffer of one keeps the nearest.
    n = world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, ~0, QueryTriggerInteraction::Collide, hits, 1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].collider, trigger);
}

TEST_F(PhysicsQueriesTest, RayStartingInsideAColliderDoesNotSeeIt) {
    PhysicsRayHit hit;
    // From the middle of the wall the ray leaves through the face at z = 5 without a hit and goes
    // on to the trigger's far face at z = 3.25.
    ASSERT_TRUE(world.Raycast({0, 0, 5.5f}, {0, 0, -1}, 100, ~0, QueryTriggerInteraction::Collide, &hit));
    EXPECT_EQ(hit.collider, trigger);  // the wall it starts in is skipped
}

TEST_F(PhysicsQueriesTest, BadRaysGiveNoHitAndAWarning) {
    LogCapture log(LogLevel::Warning);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PhysicsRayHit hit;
    // "zero-length" is about the direction; a maxDistance of 0 is a separate case in the ray
    // table.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10, ~0, QueryTriggerInteraction::Collide, &hit));
    EXPECT_FALSE(world.Raycast({nan, 0, 0}, {0, 0, 1}, 10, ~0, QueryTriggerInteraction::Collide, &hit));
    // Only NaN is refused as a length. Infinity is a valid one in the ray table, so a plain finite
    // check would be too strict.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, nan, ~0, QueryTriggerInteraction::Collide, &hit));
    EXPECT_TRUE(log.Contains("zero-length", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("non-finite", LogLevel::Warning));
}

TEST_F(PhysicsQueriesTest, SphereCastStopsAtTheWall) {
    PhysicsRayHit hit;
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, ~0, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.collider, wall);
    // The distance is the travel of the sphere's centre: 5 to the wall less the radius of 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, OverlapSphereFillsAFixedBufferAndCountsTheRest) {
    // 50 small spheres on a ring, every one inside the query sphere.
    for (int i = 0; i < 50; ++i) {
        // Centres lie 3 from the origin, so the spheres reach out to 3.2, within the query's 3.5.
        // The layer i % 2 puts 25 on each of layers 0 and 1.
        float a = float(i) / 50.0f * 6.2831853f;
        StaticSphere({std::cos(a) * 3.0f, 0, std::sin(a) * 3.0f}, 0.2f, i % 2);
    }
    StaticSphere({20, 0, 0}, 0.2f);  // far away
    ColliderHandle buffer[32];
    int total = 0;
    // n is the number written, capped by the buffer's 32, while total counts on to 50, so a caller
    // can tell that results did not fit.
    int n = world.OverlapSphere({0, 0, 0}, 3.5f, ~0, QueryTriggerInteraction::Collide, buffer, 32, &total);
    EXPECT_EQ(n, 32);
    EXPECT_EQ(total, 50);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(world.IsValid(buffer[i]));
    // Layer mask: only the odd ones.
    n = world.OverlapSphere({0, 0, 0}, 3.5f, 1 << 1, QueryTriggerInteraction::Collide, buffer, 32, &total);
    EXPECT_EQ(n, 25);
    EXPECT_EQ(total, 25);
}

struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    bool touches;
};

TEST_F(PhysicsWorldTest, OverlapSphereIsExactForEachShapeKind) {
    StaticBox({0, 0, 0}, {2, 2, 2});
    ColliderDesc capsule;
    capsule.shape = PhysicsShape::Capsule(0.5f, 3.0f, 0);  // along X
    capsule.pose.position = {10, 0, 0};
    world.CreateCollider(capsule);
    auto mesh = std::make_shared<TriangleMeshData>();
    // Two triangles form a flat square of side 2, which the pose centres at z = 10.
    mesh->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    ColliderDesc meshDesc;
    meshDesc.shape = PhysicsShape::Mesh(mesh);
    meshDesc.pose.position = {0, 0, 10};
    world.CreateCollider(meshDesc);
    auto field = std::make_shared<HeightfieldData>();
    field->samplesX = field->samplesZ = 3;
    field->cellSizeX = field->cellSizeZ = 2;
    // Flat except for the middle sample. The pose places the field's corner, not its centre, so
    // with a spacing of 2 the peak stands at (22, 1, 22).
    field->heights = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    ColliderDesc fieldDesc;
    fieldDesc.shape = PhysicsShape::Heightfield(field);
    fieldDesc.pose.position = {20, 0, 20};
    world.CreateCollider(fieldDesc);

    // The near misses rule out a bounding box test: at the box corner the gap is 0.3 on each axis,
    // below the radius, but sqrt(3 * 0.09) = 0.52 exceeds 0.5. Over the terrain peak the gaps are
    // 0.3 and 0.6 against a radius of 0.35.
    const OverlapCase cases[] = {
        {"box corner gap", {1.3f, 1.3f, 1.3f}, 0.5f, false},  // the corner is 0.52 away
        {"box face", {1.4f, 0, 0}, 0.5f, true},
        {"capsule tip", {11.95f, 0, 0}, 0.5f, true},
        {"beyond capsule tip", {12.1f, 0, 0}, 0.05f, false},
        {"capsule side", {10.5f, 0.9f, 0}, 0.45f, true},
        {"mesh above", {0, 0.4f, 10}, 0.5f, true},
        {"mesh off the edge", {0, 0.4f, 12}, 0.5f, false},
        {"terrain peak", {22, 1.3f, 22}, 0.35f, true},
        {"above terrain peak", {22, 1.6f, 22}, 0.35f, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.CheckSphere(c.center, c.radius, ~0, QueryTriggerInteraction::Collide), c.touches);
    }
}

TEST_F(PhysicsWorldTest, RaycastHitsTerrainAndMeshFromAbove) {
    auto field = std::make_shared<HeightfieldData>();
    field->samplesX = field->samplesZ = 11;
    field->cellSizeX = field->cellSizeZ = 1;
    field->heights.assign(121, 2.0f);
    ColliderDesc d;
    d.shape = PhysicsShape::Heightfield(field);
    // 11 samples 1 apart span 10 units, so this corner makes the field cover -5 to 5 in x and z,
    // and the ray at x = 6 passes outside.
    d.pose.position = {-5, 0, -5};
    ColliderHandle terrain = world.CreateCollider(d);
    PhysicsRayHit hit;
    // This point lies between samples, so the hit must come from the surface across the cell.
    ASSERT_TRUE(world.Raycast({0.3f, 10, 0.7f}, {0, -1, 0}, 20, ~0, QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.collider, terrain);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // Outside the field's extent there is nothing.
    EXPECT_FALSE(world.Raycast({6, 10, 0}, {0, -1, 0}, 20, ~0, QueryTriggerInteraction::Ignore, &hit));
}

TEST_F(PhysicsWorldTest, DegenerateShapesAreLeftOutWithAWarning) {
    LogCapture log(LogLevel::Warning);
    // One zero dimension is enough to keep the box out of queries, yet its handle stays valid so
    // that the shape can be replaced later.
    ColliderHandle flat = StaticBox({0, 0, 5}, {0, 2, 2});
    ColliderDesc nanPose;
    nanPose.shape = PhysicsShape::Sphere(1);
    nanPose.pose.position = {std::nanf(""), 0, 0};
    ColliderHandle lost = world.CreateCollider(nanPose);
    auto empty = std::make_shared<TriangleMeshData>();
    ColliderDesc noMesh;
    noMesh.shape = PhysicsShape::Mesh(empty);
    world.CreateCollider(noMesh);
    EXPECT_TRUE(log.Contains("zero size"));
    EXPECT_TRUE(log.Contains("non-finite pose"));
    EXPECT_TRUE(log.Contains("no whole triangles"));
    EXPECT_TRUE(world.IsValid(flat));
    EXPECT_TRUE(world.IsValid(lost));
    // Both queries would reach a box at z = 5 had it been taken in. The null hit pointer asks for
    // a yes or no only.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, ~0, QueryTriggerInteraction::Collide, nullptr));
    EXPECT_FALSE(world.CheckSphere({0, 0, 0}, 10, ~0, QueryTriggerInteraction::Collide));
    Steps(3);  // and the world still steps
    // A good shape later brings it in.
    world.SetColliderShape(flat, PhysicsShape::Box({2, 2, 2}));
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, ~0, QueryTriggerInteraction::Collide, nullptr));
}

}  // namespace
}  // namespace engine::test
