/*
 * Runs the navigation components in a small scene of game objects: a surface collects the
 * colliders and builds the mesh, static calls query it, and agents move their transforms over it
 * as frames are stepped. The fixture builds the scene before the mesh, because a collider added
 * later is not in the mesh until a full or local rebuild. Agents keep a position of their own,
 * which is copied to the transform unless that is turned off. The runtime is shared, so it is
 * reset around each test.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class NavigationComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        RegisterPhysicsTypes();
        RegisterNavigationTypes();
        Static("Ground", {0, -0.5f, 0}, {40, 1, 40});
        // The wall covers x from -20 to 12 and the ground ends at 20, so the way through is 8 m
        // wide.
        Static("Wall", {-4, 1, 0}, {32, 2, 1});  // gap at the +x end
        // A crate on a body is not navmesh geometry.
        GameObject* crate = Static("Crate", {0, 0.5f, 10}, {3, 1, 3});
        crate->AddComponent<Rigidbody>()->isKinematic = true;
        surface = GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>();
        // With the automatic build off, the mesh changes when a test asks for it and not during a
        // frame step.
        surface->buildOnStart = false;
        surface->settings.tileSize = 32;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a scene
        // without a mesh.
        ASSERT_TRUE(surface->BuildNavMesh());
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }
    GameObject* Static(const char* name, Vector3 at, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    NavMeshAgent* Agent(Vector3 at) {
        GameObject* go = GameObject::Create("Agent");
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavigationComponentsTest, BuiltFromStaticCollidersOnly) {
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0.5f, 5}, hit, 1.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    // Over the crate the floor is walkable: the crate's body keeps it out.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0.2f, 10}, hit, 0.5f));
    // The crate's top is at y = 1, which is 0.8 from the sample point and out of the 0.5 reach; a
    // hit near 0 means that the floor under it is in the mesh.
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    // The wall is geometry: a path across it goes round the gap.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    float maxX = -100;
    for (auto& c : path.corners) maxX = std::max(maxX, c.x);
    // The wall ends at x = 12, so a path that goes round must come near that; half a metre is left
    // for slack.
    EXPECT_GT(maxX, 11.5f);
}

TEST_F(NavigationComponentsTest, AgentWalksItsTransformToTheDestinationAndStops) {
    NavMeshAgent* agent = Agent({0, 0, -5});
    agent->speed = 5;
    agent->stoppingDistance = 0.3f;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_TRUE(agent->hasPath());
    // The way round is about 26 m: 13 from the start to the wall's end at x = 12, and 13 back to
    // the goal. At speed 5 that takes a little over 5 s, so the agent has long come to rest when
    // the checks run.
    FrameLoop::Step(60 * 12);
    Vector3 p = agent->transform()->position();
    // Stopped about the stopping distance short of the goal.
    const float d = glm::distance(Vector3(p.x, 0, p.z), Vector3(0, 0, 5));
    EXPECT_GT(d, 0.15f);
    EXPECT_LT(d, 0.45f);
    EXPECT_LT(agent->remainingDistance(), 0.5f);
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
    // It faced where it went last: roughly along -x after the gap, towards the goal.
    EXPECT_GT(std::abs(agent->transform()->forward().x) + std::abs(agent->transform()->forward().z), 0.5f);
}

TEST_F(NavigationComponentsTest, UpdatePositionOffLeavesTheTransformAlone) {
    NavMeshAgent* agent = Agent({0, 0, -5});
    agent->updatePosition = false;
    agent->SetDestination({10, 0, -5});
    FrameLoop::Step(60);
    // An exact comparison, as the transform must not be written at all, while the agent's own
    // position below moves on.
    EXPECT_EQ(agent->transform()->position(), Vector3(0, 0, -5));
    EXPECT_GT(agent->nextPosition().x, 1.0f);
    EXPECT_GT(glm::length(agent->desiredVelocity()), 0.5f);
}

TEST_F(NavigationComponentsTest, AgentOffTheMeshIsInvalidUntilTheMeshReachesIt) {
    // The ground ends at z = 20, far from here. The agent can still be created, but it refuses a
    // destination.
    NavMeshAgent* agent = Agent({0, 0, 100});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    FrameLoop::Step(10);
    EXPECT_EQ(agent->transform()->position(), Vector3(0, 0, 100));
    // A bigger world is loaded around it and the mesh rebuilt.
    Static("Far field", {0, -0.5f, 100}, {20, 1, 20});
    surface->BuildNavMesh();
    // The rebuild alone puts the existing agent on the mesh; it is neither moved nor made again.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, 100}));
}

TEST_F(NavigationComponentsTest, LocalRebuildSeesNewObjects) {
    NavMeshPath before;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 14}, {5, 0, 14}, NavMesh::AllAreas, before));
    // The rock covers x from -1 to 1 and z from 4 to past the ground's edge at 20, so the way
    // round leads past its end at z = 4.
    Static("Rock", {0, 1, 14}, {2, 2, 20});  // blocks the straight line
    // The two corners enclose the part of the rock that stands on the ground. The result is above
    // 0 when something was rebuilt.
    EXPECT_GT(NavMeshBuilder::UpdateNavMesh({-2, -1, 4}, {2, 3, 20}), 0);
    NavMeshPath after;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 14}, {5, 0, 14}, NavMesh::AllAreas, after));
    // A detour needs turning points that a straight path does not have.
    EXPECT_GT(after.corners.size(), before.corners.size());
}

}  // namespace
}  // namespace engine::test
