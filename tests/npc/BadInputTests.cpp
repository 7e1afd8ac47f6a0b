// What goes wrong around a character: no navmesh under it, a target destroyed
// mid-pursuit, no weapon, no animator. It stands or walks back, never crashes,
// and says so once.
#include "NpcTestScene.h"

#include "npc/enemy/EnemyBehaviour.h"

#include "kit/NavigationMotor.h"
#include "kit/TargetDistributor.h"

#include "engine/core/Debug.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"

using namespace engine;
using namespace saltmarrow;
using namespace npctest;

namespace {

TEST(CharacterBadInput, NoNavmeshNoWeaponNoAnimatorSayItOnceAndStand) {
    // Far from the ground of the other tests, whose navmesh may still be loaded.
    World w = MakeWorld({1000, 0.1f, 0});
    combattest::MakeWall({1000, -0.5f, 0}, {40, 1, 40}, "Default");
    w.rig.player->transform()->SetPosition(Vector3(1000, 0.1f, 0));
    playertest::Steps(2);
    w.rig.player->AddComponent<kit::TargetDistributor>();
    LogCapture log(LogLevel::Warning);
    // A skeleton on ground without a navmesh: its pursuit ends on the invalid path and it stays put.
    GameObject* skeleton = Instantiate(AssetDatabase::LoadPrefab("Resources/Prefabs/Characters/Skeleton"),
                                       Vector3(1000, 0, 6), Quat::Euler(0, 180, 0), w.hostiles->transform());
    auto* enemy = skeleton->GetComponent<EnemyBehaviour>();
    const Vector3 start = skeleton->transform()->position();
    playertest::Steps(200);
    EXPECT_EQ(enemy->controller()->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_LT(Vec3::Distance(skeleton->transform()->position(), start), 0.5f);
    // A bare behaviour: no animator, no weapon; every operation is safe and each lack is told once.
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->SetPosition(Vector3(1000, 0, 4));
    bare->transform()->SetRotation(Quat::Euler(0, 180, 0));  // facing the player
    bare->AddComponent<kit::NavigationMotor>();
    auto* b = bare->AddComponent<EnemyBehaviour>();
    for (int i = 0; i < 50; ++i) {
        b->FindTarget();
        b->StartPursuit();
        b->Shoot();
        b->TriggerAttack();
        b->RequestTargetPosition();
        b->StopPursuit();
        b->WalkBackToBase();
    }
    playertest::Steps(5);
    int noAnimator = 0, noWeapon = 0;
    for (const auto& line : log.Lines()) {
        if (line.text.find("Bare: no animator") != std::string::npos) ++noAnimator;
        if (line.text.find("Bare: has no range weapon") != std::string::npos) ++noWeapon;
    }
    EXPECT_EQ(noAnimator, 1);
    EXPECT_EQ(noWeapon, 1);
    EXPECT_LT(log.Lines().size(), 12u) << "no flood";
}

TEST(CharacterBadInput, TargetDestroyedMidPursuitCountsAsNone) {
    World w = MakeWorld({0, 0.1f, -40});
    LogCapture quiet(LogLevel::Warning);
    GameObject* ally = MakeCandidate("Ally", {0, 0, 5}, w.allies);
    ally->AddComponent<kit::TargetDistributor>();
    GameObject* o = GameObject::Create("Enemy");
    o->AddComponent<kit::NavigationMotor>();
    auto* enemy = o->AddComponent<EnemyBehaviour>();
    enemy->FindTarget();
    ASSERT_EQ(enemy->target(), ally);
    enemy->StartPursuit();
    ASSERT_TRUE(enemy->followerData());
    DestroyImmediate(ally);
    EXPECT_EQ(enemy->target(), nullptr);
    enemy->RequestTargetPosition();
    enemy->Shoot();
    enemy->FindTarget();
    EXPECT_EQ(enemy->target(), nullptr);
    enemy->WalkBackToBase();
    playertest::Steps(3);
}

}  // namespace
