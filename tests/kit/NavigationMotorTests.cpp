// The motor's hold on the ground: a character its agent keeps on the navmesh never
// gathers a fall, pushed or not, and a fall stops on the floor it comes to, however fast.
#include "kit/NavigationMotor.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysicsTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class NavigationMotorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        RegisterPhysicsTypes();
        RegisterNavigationTypes();
        ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }
    kit::NavigationMotor* Character(Vector3 at, bool withAgent) {
        GameObject* go = GameObject::Create("Character");
        go->transform()->SetPosition(at);
        if (withAgent) go->AddComponent<NavMeshAgent>();
        return go->AddComponent<kit::NavigationMotor>();
    }
    GameObject* ground = nullptr;
};

TEST_F(NavigationMotorTest, AgentOnTheMeshHoldsAPushedCharacterWhereTheMeshLiesAboveTheGround) {
    auto* surface = GameObject::Create("NavMesh")->AddComponent<NavMeshSurface>();
    surface->buildOnStart = false;
    surface->settings.tileSize = 32;
    ASSERT_TRUE(surface->BuildNavMesh());
    // The floor's collider now lies 0.4 m below the mesh, out of the knee-high ground ray's reach.
    ground->transform()->SetPosition({0, -0.9f, 0});
    kit::NavigationMotor* motor = Character({0, 0, 0}, true);
    FrameLoop::Step(2);
    ASSERT_TRUE(motor->navmeshAgent()->isOnNavMesh());
    // A flinch or a fall animation moves the character by hand, with gravity, for seconds.
    motor->AddForce({0, 0, 0}, true);
    FrameLoop::Step(60 * 5);
    EXPECT_TRUE(motor->grounded()) << "the agent on the mesh holds it up";
    motor->ClearForce();
    FrameLoop::Step(60);
    EXPECT_GT(motor->transform()->position().y, -0.5f) << "no fall gathered while held drops it through the floor";
    EXPECT_TRUE(motor->navmeshAgent()->isOnNavMesh());
}

TEST_F(NavigationMotorTest, FallStopsOnTheFloorWhateverItsSpeed) {
    struct Case {
        float height;
        const char* what;
    };
    for (const Case c : {Case{2, "a short drop"}, Case{40, "a fall"}, Case{400, "a plunge faster than a metre a frame"}}) {
        kit::NavigationMotor* motor = Character({0, c.height, 0}, false);
        FrameLoop::Step(3);  // grounded is reported from the first physics step on
        for (int f = 0; f < 60 * 20 && !motor->grounded(); ++f) FrameLoop::Step(1);
        FrameLoop::Step(30);
        EXPECT_TRUE(motor->grounded()) << c.what;
        EXPECT_NEAR(motor->transform()->position().y, 0.0f, 0.25f) << c.what << ": set down on the floor's top";
        motor->gameObject()->SetActive(false);
    }
}

}  // namespace
