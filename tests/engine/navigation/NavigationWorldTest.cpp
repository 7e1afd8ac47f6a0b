/*
 * Tests the navigation world by itself, without game objects or components: build from boxes or a
 * heightfield, then ask for paths, nearest points and ray hits, and step a crowd of agents. The
 * fixture builds a field and an island it can't reach, which gives complete, partial and invalid
 * paths from one mesh. Agents are known by handles and move when UpdateCrowd is called, so a test
 * adds them, sets destinations, steps for some simulated seconds and reads their state. Bad
 * geometry or settings must leave a world that still answers queries.
 */
#include "engine/navigation/NavigationWorld.h"

#include "engine/core/Debug.h"
#include "engine/physics/PhysicsTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {
namespace {

class NavigationWorldTest : public ::testing::Test {
protected:
    // A 40 x 40 m field at y = 0 and an island 8 x 8 m at x = 40 (unreachable).
    void SetUp() override {
        // The box is centred half a metre down and 1 m high, which puts its top at y = 0. It
        // covers x from -20 to 20, and the island starts at 36.
        geometry.AddBox({0, -0.5f, 0}, {40, 1, 40});
        geometry.AddBox({40, -0.5f, 0}, {8, 1, 8});
        settings.tileSize = 32;
        ASSERT_TRUE(nav.Build(geometry, settings, &report));
    }
    // Adds up the legs between neighbouring corners. A path with no corner or just one has length
    // 0, as the loop starts at the second.
    float PathLength(const NavMeshPath& p) {
        float d = 0;
        for (size_t i = 1; i < p.corners.size(); ++i) d += glm::distance(p.corners[i - 1], p.corners[i]);
        return d;
    }
    // Kept after the build so that a test can add a box and hand the whole geometry to a rebuild.
    NavMeshGeometry geometry;
    NavMeshBuildSettings settings;
    NavMeshBuildReport report;
    NavigationWorld nav;
};

TEST_F(NavigationWorldTest, BuildsTiles) {
    EXPECT_GT(report.tilesX * report.tilesZ, 1);
    EXPECT_GT(report.polygons, 0);
    EXPECT_TRUE(nav.hasMesh());
}

// One row of the path table: the two ends and the status expected for them.
struct PathCase {
    const char* name;
    Vector3 start, end;
    NavMeshPathStatus status;
};

TEST_F(NavigationWorldTest, PathStatus) {
    const PathCase cases[] = {
        {"across the field", {-15, 0, -15}, {15, 0, 15}, NavMeshPathStatus::PathComplete},
        {"to the disconnected island", {0, 0, 0}, {40, 0, 0}, NavMeshPathStatus::PathPartial},
        {"start off the mesh", {0, 0, 200}, {5, 0, 5}, NavMeshPathStatus::PathInvalid},
        {"end off the mesh", {0, 0, 0}, {0, 50, 0}, NavMeshPathStatus::PathInvalid},
        {"NaN start", {std::nanf(""), 0, 0}, {5, 0, 5}, NavMeshPathStatus::PathInvalid},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshPath path;
        // The status is given twice, as the result and in the path, and both must agree.
        EXPECT_EQ(nav.CalculatePath(c.start, c.end, &path), c.status);
        EXPECT_EQ(path.status, c.status);
        if (c.status == NavMeshPathStatus::PathInvalid) {
            // An invalid path carries no corners, so callers can't walk along a leftover one; the
            // other statuses give at least a start and an end.
            EXPECT_TRUE(path.corners.empty());
        } else {
            ASSERT_GE(path.corners.size(), 2u);
        }
        if (c.status == NavMeshPathStatus::PathComplete) {
            EXPECT_LT(glm::distance(path.corners.back(), c.end), 0.5f);
        }
        // A partial path ends at the near edge of the field, short of the island.
        if (c.status == NavMeshPathStatus::PathPartial) {
            EXPECT_LT(path.corners.back().x, 20.1f);
        }
    }
}

TEST_F(NavigationWorldTest, SamplePosition) {
    NavMeshHit hit;
    ASSERT_TRUE(nav.SamplePosition({3, 1.0f, 3}, 2.0f, &hit));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    EXPECT_NEAR(hit.position.x, 3.0f, 0.01f);
    // The floor is 5 m below and the reach is 2 m. The same hit object was filled by the call
    // before, so the next check shows that a miss clears it.
    EXPECT_FALSE(nav.SamplePosition({3, 5.0f, 3}, 2.0f, &hit));
    EXPECT_FALSE(hit.hit);
    // Beyond the field's edge, within reach: snaps back onto it.
    ASSERT_TRUE(nav.SamplePosition({21, 0, 0}, 3.0f, &hit));
    // Strictly below 20, since the mesh stops short of the field's edge.
    EXPECT_LT(hit.position.x, 20.0f);
}

TEST_F(NavigationWorldTest, RebuildingTilesTakesANewWallIntoAccount) {
    NavMeshPath before;
    ASSERT_EQ(nav.CalculatePath({0, 0, -10}, {0, 0, 10}, &before), NavMeshPathStatus::PathComplete);
    // A wall across most of the field, with a gap at the +x end.
    geometry.AddBox({-3, 1, 0}, {34, 2, 1});
    // The wall covers x from -20 to 14 and z from -0.5 to 0.5, and the bounds enclose it with room
    // to spare in z. A tile outside the bounds would keep its old shape, so they must cover all
    // that changed.
    int rebuilt = nav.RebuildTiles(geometry, {-20, -1, -1}, {14, 2, 1});
    EXPECT_GT(rebuilt, 0);
    NavMeshPath after;
    ASSERT_EQ(nav.CalculatePath({0, 0, -10}, {0, 0, 10}, &after), NavMeshPathStatus::PathComplete);
    // Straight across is 20 m. Round the wall's end at x = 14 it is twice the root of 14 x 14 + 10
    // x 10, about 34.4 m, so 10 m more is a cautious bound.
    EXPECT_GT(PathLength(after), PathLength(before) + 10.0f);
    NavMeshHit hit;
    // True means that the ray was stopped. It stops before the wall's face at z = -0.5, because
    // the mesh keeps a distance from walls.
    EXPECT_TRUE(nav.Raycast({0, 0, -10}, {0, 0, 10}, &hit));
    EXPECT_NEAR(hit.position.z, -1.0f, 0.8f);
}

TEST(NavigationBadInput, NoGeometryOrBadSettingsGiveAnEmptyMesh) {
    LogCapture log(LogLevel::Warning);
    NavigationWorld nav;
    NavMeshGeometry empty;
    NavMeshBuildReport report;
    EXPECT_FALSE(nav.Build(empty, NavMeshBuildSettings{}, &report));
    EXPECT_TRUE(log.Contains("no geometry"));
    NavMeshGeometry g;
    g.AddBox({0, 0, 0}, {10, 1, 10});
    // The other settings keep their defaults and the geometry is usable, so the cell size alone
    // causes the refusal.
    NavMeshBuildSettings bad;
    bad.cellSize = 0;
    EXPECT_FALSE(nav.Build(g, bad, &report));
    EXPECT_TRUE(log.Contains("cell size"));
    // A world far too big for the cell size is refused, not built for an hour.
    NavMeshGeometry huge;
    huge.AddBox({0, 0, 0}, {50000, 1, 50000});
    EXPECT_FALSE(nav.Build(huge, NavMeshBuildSettings{}, &report));
    EXPECT_TRUE(log.Contains("too large"));
    // Only walls: geometry, but nothing to walk on.
    NavMeshGeometry walls;
    // The top of this wall is 0.2 m wide, too narrow to stand on, so a build with geometry can
    // still end without a mesh.
    walls.AddBox({0, 0, 0}, {0.2f, 10, 10});
    EXPECT_FALSE(nav.Build(walls, NavMeshBuildSettings{}, &report));
    EXPECT_FALSE(nav.hasMesh());
    NavMeshPath path;
    // From here on the world has no mesh, and each call must still answer: paths are invalid,
    // sampling fails even without a place for the hit, and an agent can be added, given a
    // destination and stepped.
    EXPECT_EQ(nav.CalculatePath({0, 0, 0}, {1, 0, 1}, &path), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 10, nullptr));
    NavAgentHandle agent = nav.AddAgent({0, 0, 0}, NavAgentParams{});
    EXPECT_EQ(nav.SetDestination(agent, {1, 0, 1}), NavMeshPathStatus::PathInvalid);
    nav.UpdateCrowd(0.1f);
    EXPECT_FALSE(nav.GetAgentState(agent).onNavMesh);
}

TEST_F(NavigationWorldTest, AgentReachesItsDestinationAndStops) {
    NavAgentParams p;
    p.speed = 4;
    p.acceleration = 20;
    p.stoppingDistance = 0.5f;
    NavAgentHandle a = nav.AddAgent({-10, 0, -10}, p);
    ASSERT_TRUE(nav.GetAgentState(a).onNavMesh);
    EXPECT_EQ(nav.SetDestination(a, {10, 0, 8}), NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(nav.GetAgentState(a).hasPath);
    float maxSpeed = 0;
    // 600 steps of 1/30 s are 20 s. The way is about 27 m, under 7 s at speed 4, which leaves time
    // to brake and settle.
    for (int i = 0; i < 600; ++i) {
        nav.UpdateCrowd(1.0f / 30.0f);
        maxSpeed = std::max(maxSpeed, glm::length(nav.GetAgentState(a).velocity));
    }
    const NavAgentState& s = nav.GetAgentState(a);
    // The agent stops up to 0.5 m short by its setting; the rest of the 0.8 is slack.
    EXPECT_LT(glm::distance(s.position, Vector3(10, 0, 8)), 0.8f);
    EXPECT_LT(s.remainingDistance, 0.8f);
    EXPECT_LT(glm::length(s.velocity), 0.05f);
    // The two bounds belong together: the speed limit holds, and the agent does get close to it.
    EXPECT_LE(maxSpeed, 4.01f);
    EXPECT_GT(maxSpeed, 3.5f);
}

TEST_F(NavigationWorldTest, AgentOffTheMeshHasAnInvalidPathUntilWarped) {
    LogCapture log(LogLevel::Warning);
    NavAgentHandle a = nav.AddAgent({0, 0, 300}, NavAgentParams{});
    EXPECT_FALSE(nav.GetAgentState(a).onNavMesh);
    EXPECT_TRUE(log.Contains("off the navmesh"));
    EXPECT_EQ(nav.SetDestination(a, {5, 0, 5}), NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(nav.GetAgentState(a).hasPath);
    // Warping puts the agent on the mesh, after which the same destination that was refused above
    // is accepted.
    ASSERT_TRUE(nav.Warp(a, {0, 0, 0}));
    EXPECT_EQ(nav.SetDestination(a, {5, 0, 5}), NavMeshPathStatus::PathComplete);
    // To the island: partial, and the agent walks to the near edge.
    EXPECT_EQ(nav.SetDestination(a, {40, 0, 0}), NavMeshPathStatus::PathPartial);
    for (int i = 0; i < 300; ++i) nav.UpdateCrowd(1.0f / 30.0f);
    EXPECT_EQ(nav.GetAgentState(a).pathStatus, NavMeshPathStatus::PathPartial);
    // The field ends at x = 20. The agent goes as far as the partial path leads and keeps the
    // partial status there.
    EXPECT_GT(nav.GetAgentState(a).position.x, 18.0f);
}

TEST_F(NavigationWorldTest, ACrowdCrossesWithoutPilingUp) {
    std::vector<NavAgentHandle> agents;
    for (int i = 0; i < 12; ++i) {
        // Even agents start at x = -12 and odd ones at 12, in rows 1 m apart, and each heads for
        // the other side of its row. Neighbours therefore meet head on in the middle.
        float side = i % 2 ? 1.0f : -1.0f;
        NavAgentHandle a = nav.AddAgent({side * 12, 0, -8 + float(i)}, NavAgentParams{});
        nav.SetDestination(a, {-side * 12, 0, -8 + float(i)});
        agents.push_back(a);
    }
    // 900 steps are 30 s for a way of 24 m, so an agent that has not arrived by then is stuck and
    // not just slow.
    for (int i = 0; i < 900; ++i) nav.UpdateCrowd(1.0f / 30.0f);
    int arrived = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
        float side = i % 2 ? 1.0f : -1.0f;
        if (glm::distance(nav.GetAgentState(agents[i]).position, Vector3(-side * 12, 0, -8 + float(i))) < 1.0f) ++arrived;
    }
    EXPECT_EQ(arrived, 12);
    nav.RemoveAgent(agents[0]);
    // Removal makes the handle invalid and leaves the other eleven agents in place.
    EXPECT_FALSE(nav.IsValid(agents[0]));
    EXPECT_EQ(nav.agentCount(), 11);
}

TEST(NavigationTerrain, HeightfieldIslandIsWalkable) {
    HeightfieldData f;
    // 33 samples have 32 gaps of 2 m, so the field is 64 m wide; the shift by -32 below puts
    // sample 16, the top of the dome, at the origin.
    f.samplesX = f.samplesZ = 33;
    f.cellSizeX = f.cellSizeZ = 2.0f;
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) {
            float dx = x - 16.0f, dz = z - 16.0f;
            // Samples go row by row, with x running fastest. The top is 4 m high, and the middle
            // of an edge, 16 samples out, is at 4 - 0.02 x 256 = -1.12.
            f.heights.push_back(4.0f - 0.02f * (dx * dx + dz * dz));  // a dome, sea at the rim
        }
    NavMeshGeometry g;
    g.AddHeightfield(f, glm::translate(Matrix4x4(1.0f), Vector3(-32, 0, -32)));
    NavigationWorld nav;
    ASSERT_TRUE(nav.Build(g, NavMeshBuildSettings{}));
    NavMeshPath path;
    // Both ends lie 5 samples from the top in x and z, where the ground is at 4 - 0.02 x 50 = 3.
    // The given height of 4 is 1 m above it and must still find the mesh.
    EXPECT_EQ(nav.CalculatePath({-10, 4, -10}, {10, 4, 10}, &path), NavMeshPathStatus::PathComplete);
    NavMeshHit hit;
    // From y = 10 a reach of 7 gets down to 3, enough for the top at 4.
    ASSERT_TRUE(nav.SamplePosition({0, 10, 0}, 7, &hit));
    EXPECT_NEAR(hit.position.y, 4.0f, 0.4f);
}

}  // namespace
}  // namespace engine::test
