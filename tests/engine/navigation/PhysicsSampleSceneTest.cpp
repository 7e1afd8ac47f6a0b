// The headless sample scene: island terrain, rocks, falling crates and a dozen
// walkers patrolling over the navmesh.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshPatrol.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/SceneFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {
namespace {

// Settings, component types and the scene loader are put in place before LoadSceneImmediate, since
// the scene is found by name and its objects carry physics and navigation components. ResetRuntime
// runs at both ends so that no objects pass from one test to another.
TEST(PhysicsSampleScene, CratesSettleAndWalkersPatrol) {
    FrameLoop::ResetRuntime();
    AssetDatabase::SetRoot(SALTMARROW_SOURCE_DIR "/assets");
    ProjectSettings::Load(SALTMARROW_SOURCE_DIR "/assets/ProjectSettings.json");
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    PhysicsSystem::Instance().ApplyProjectSettings();
    SceneFile::InstallSceneLoader();
    ASSERT_NE(SceneManager::LoadSceneImmediate("PhysicsSample"), nullptr);
    FrameLoop::Step(2);

    auto* surface = GameObject::Find("NavMesh")->GetComponent<NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_GT(surface->lastBuildPolygons(), 0);
    auto* terrain = GameObject::Find("Island")->GetComponent<TerrainCollider>();
    ASSERT_NE(terrain, nullptr);

    // 1500 frames, 25 seconds at 60 a second: time for the crates to come to rest and for the
    // slowest walker to reach a patrol point at least once.
    FrameLoop::Step(60 * 25);
    for (int i = 1; i <= 6; ++i) {
        GameObject* crate = GameObject::Find("Crate" + std::to_string(i));
        ASSERT_NE(crate, nullptr);
        Vector3 p = crate->transform()->position();
        // The height is taken under the crate's own position, wherever it came to lie, so the two
        // checks below form a band of 2 units above the terrain at that spot.
        float ground = terrain->SampleHeight(p);
        SCOPED_TRACE(crate->name());
        EXPECT_GT(p.y, ground);            // not through the island
        EXPECT_LT(p.y, ground + 2.0f);     // fell onto it
        EXPECT_LT(glm::length(crate->GetComponent<Rigidbody>()->velocity()), 0.5f);
    }
    int walkersThatArrived = 0;
    for (int i = 1; i <= 12; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Walker%02d", i);
        GameObject* w = GameObject::Find(name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->GetComponent<NavMeshAgent>()->isOnNavMesh()) << name;
        // A walker adds one at most, so one that arrived many times cannot make up for one that
        // never did.
        walkersThatArrived += w->GetComponent<NavMeshPatrol>()->arrivals > 0 ? 1 : 0;
        // Walkers stand on the island (their kinematic bodies follow them).
        Vector3 p = w->transform()->position();
        EXPECT_NEAR(p.y, terrain->SampleHeight(p), 0.6f) << name;
    }
    EXPECT_EQ(walkersThatArrived, 12);
    // Rays see the walkers' bodies where they walk now.
    GameObject* w1 = GameObject::Find("Walker01");
    RaycastHit hit;
    Vector3 above = w1->transform()->position() + Vector3(0, 10, 0);
    // The ray runs from 10 above the walker to 10 below it. The mask holds the one bit of the
    // People layer, so whatever lies in the way on another layer is passed over.
    ASSERT_TRUE(Physics::Raycast(above, {0, -1, 0}, hit, 20, 1 << LayerMask::NameToLayer("People")));
    EXPECT_EQ(hit.collider->gameObject(), w1);
    FrameLoop::ResetRuntime();
}

}  // namespace
}  // namespace engine::test
