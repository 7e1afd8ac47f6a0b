// The rules of the fighting characters through their real components: reach and
// sight, the lost-target timer, the hit reaction, the marksman's aim, the ally's
// attach routine and the spawn marker.
#include "NpcTestScene.h"

#include "npc/allied/AlliedBehaviour.h"
#include "npc/enemy/EnemyBehaviour.h"
#include "npc/ranged/RangedBehaviour.h"

#include "kit/CameraShake.h"
#include "kit/NavigationMotor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"

using namespace engine;
using namespace saltmarrow;
using namespace npctest;

namespace {

// Builds a character from just a motor and its behaviour, with no prefab settings. Pose and motor
// come first, so both are in place when T is created. The default yaw of 180 looks along -z,
// towards a player at the origin from a character at positive z.
template <typename T>
T* Bare(const std::string& name, Vector3 at, float yaw = 180) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(at);
    o->transform()->SetRotation(Quat::Euler(0, yaw, 0));
    o->AddComponent<kit::NavigationMotor>();
    return o->AddComponent<T>();
}

TEST(EnemyBehaviour, AttacksInReachAndSightOnly) {
    World w = MakeWorld({0, 0.1f, 0});
    LogCapture quiet(LogLevel::Warning);
    auto* enemy = Bare<EnemyBehaviour>("Enemy", {0, 0, 25});
    // Wider than the 25 m between the two, so that only the wall can take the player out of view.
    enemy->playerScanner.detectionRadius = 40;
    enemy->playerScanner.viewBlockerLayerMask.value = combattest::Mask({"Props"});
    enemy->FindTarget();
    EXPECT_EQ(enemy->target(), w.rig.player);
    EXPECT_TRUE(enemy->TargetInReachAndSight()) << "25 m in view with the default reach of 30";
    combattest::MakeWall({0, 1.5f, 12}, {6, 4, 0.5f});
    playertest::Steps(1);
    enemy->FindTarget();
    EXPECT_EQ(enemy->target(), w.rig.player) << "kept while lost";
    EXPECT_FALSE(enemy->TargetInReachAndSight()) << "behind the wall it is approached, not attacked";
}

TEST(EnemyBehaviour, LostTargetIsDroppedOnlyAfterTheTimerAndBeyondRange) {
    World w = MakeWorld({0, 0.1f, 0});
    LogCapture quiet(LogLevel::Warning);
    auto* enemy = Bare<EnemyBehaviour>("Enemy", {0, 0, 8});
    enemy->timeToStopPursuit = 3;
    enemy->playerScanner.viewBlockerLayerMask.value = combattest::Mask({"Props"});
    enemy->FindTarget();
    ASSERT_EQ(enemy->target(), w.rig.player);
    GameObject* wall = combattest::MakeWall({0, 1.5f, 4}, {6, 4, 0.5f});
    playertest::Steps(1);
    // No step runs between the calls, so the enemy stays at 8 m and the timer advances through
    // FindTarget itself: 300 times 0.02 s is twice the limit of 3 s.
    for (int i = 0; i < 300; ++i) enemy->FindTarget();  // 6 s of 0.02 s frames, hidden at 8 m
    EXPECT_EQ(enemy->target(), w.rig.player) << "within the scanner's range it is pursued indefinitely";
    EXPECT_GE(enemy->m_TimerSinceLostTarget, 3);
    // The timer already stands past 3 s, so crossing 10 m is all that is lacking and a single
    // FindTarget drops the target. The wall moves along to stay between the two.
    enemy->transform()->SetPosition(Vector3(0, 0, 10.5f));
    wall->transform()->SetPosition(Vector3(0, 1.5f, 5));
    playertest::Steps(1);
    enemy->FindTarget();
    EXPECT_EQ(enemy->target(), nullptr) << "beyond 10 m after 3 s unseen it is dropped";
    DestroyImmediate(wall);
    playertest::Steps(1);
    enemy->transform()->SetPosition(Vector3(0, 0, 8));
    enemy->FindTarget();
    EXPECT_EQ(enemy->target(), w.rig.player) << "spotted again";
    EXPECT_EQ(enemy->m_TimerSinceLostTarget, 0);
}

TEST(EnemyBehaviour, HitFromTheRightTurnsPushesAndOnlyTheStaffShakes) {
    World w = MakeWorld();
    w.rig.cameraObject->AddComponent<kit::CameraShake>();
    GameObject* skeleton = Instantiate(AssetDatabase::LoadPrefab("Resources/Prefabs/Characters/Skeleton"),
                                       Vector3(0, 0, 0), Quat::identity(), w.hostiles->transform());
    playertest::Steps(2);
    auto* enemy = skeleton->GetComponent<EnemyBehaviour>();
    GameObject* club = GameObject::Create("Club");
    DamageMessage hit;
    hit.damager = club->AddComponent<kit::CameraShake>();
    // The skeleton looks along +z, so its right is +x: the blow's dot with right is 1 and with
    // forward 0. The source at x = -3 lies on the other side, hence the turn to -x and the push
    // towards +x.
    hit.direction = skeleton->transform()->right();
    hit.damageSource = Vector3(-3, 0, 0);
    enemy->ApplyDamage(hit);
    EXPECT_FLOAT_EQ(enemy->animator()->GetFloat("HorizontalHitDot"), 1.0f);
    EXPECT_FLOAT_EQ(enemy->animator()->GetFloat("VerticalHitDot"), 0.0f);
    EXPECT_LT(Vec3::Distance(skeleton->transform()->forward(), Vector3(-1, 0, 0)), 1e-3f) << "faces the source";
    EXPECT_TRUE(enemy->controller()->underExternalForce());
    EXPECT_FALSE(kit::CameraShake::IsShaking());
    const float x = skeleton->transform()->position().x;
    playertest::Steps(5);
    EXPECT_GT(skeleton->transform()->position().x, x) << "pushed away from the source";
    EXPECT_LT(skeleton->transform()->position().x - x, 0.1f) << "a small push";
    // The same message goes out again with just the damager's object renamed, so the name alone
    // decides whether the camera shakes.
    club->SetName("Staff");
    enemy->ApplyDamage(hit);
    EXPECT_TRUE(kit::CameraShake::IsShaking());
}

TEST(RangedBehaviour, AimsHalfAMetreLowAtAnInactivePlayer) {
    World w = MakeWorld({0, 0.1f, 10});
    LogCapture quiet(LogLevel::Warning);
    auto* archer = Bare<RangedBehaviour>("Archer", {0, 0, 0}, 0);
    archer->FindTarget();
    ASSERT_EQ(archer->target(), w.rig.player);
    // Read from the transform, since settling may have moved the player. FindTarget is not called
    // again after he is deactivated, so AimPoint works from the target already held.
    const Vector3 at = w.rig.player->transform()->position();
    EXPECT_LT(Vec3::Distance(archer->AimPoint(), at), 1e-4f);
    w.rig.player->SetActive(false);
    EXPECT_LT(Vec3::Distance(archer->AimPoint(), at - Vector3(0, 0.5f, 0)), 1e-4f);
}

TEST(AlliedBehaviour, JoinsTheAlliesHalfASecondInAndIsSeenOnlyThen) {
    World w = MakeWorld({0, 0.1f, 0});
    LogCapture quiet(LogLevel::Warning);
    auto* ally = Bare<AlliedBehaviour>("Ally", {0, 0, 5});
    auto* skeleton = Bare<EnemyBehaviour>("Skeleton", {0, 0, 7});
    playertest::Steps(20);  // 0.4 s
    EXPECT_EQ(ally->transform()->parent(), nullptr);
    skeleton->FindTarget();
    EXPECT_EQ(skeleton->target(), w.rig.player) << "the ally is no candidate yet";
    // Together with the 20 steps before, this makes 0.52 s, just past the half second.
    playertest::Steps(6);
    EXPECT_EQ(ally->transform()->parent(), w.allies->transform());
    EXPECT_LT(Vec3::Distance(ally->transform()->position(), Vector3(0, 0, 5)), 0.05f) << "keeps its place";
    // FindTarget keeps a target it already has, so the walk back to base is what lets it choose
    // afresh: the ally is 2 m away, the player 7 m.
    skeleton->WalkBackToBase();
    skeleton->FindTarget();
    EXPECT_EQ(skeleton->target(), ally->gameObject()) << "now the nearer ally is the target";
}

// Fresh runs here in place of MakeWorld, so there is neither a player nor a controller that names
// the allied holder, and the tag has to lead to it. The 30 steps are 0.6 s, past the wait before
// joining.
TEST(AlliedBehaviour, WithoutAPlayerJoinsTheTaggedHolder) {
    combattest::Fresh();
    LogCapture quiet(LogLevel::Warning);
    GameObject* holder = GameObject::Create("AlliedCharacters");
    holder->SetTag("AlliedCharacters");
    auto* ally = Bare<AlliedBehaviour>("Ally", {2, 0, 2});
    ally->FindTarget();
    EXPECT_EQ(ally->target(), nullptr);
    playertest::Steps(30);
    EXPECT_EQ(ally->transform()->parent(), holder->transform());
}

TEST(EnemyBehaviour, SpawnMarkerIsTheBase) {
    MakeWorld();
    LogCapture quiet(LogLevel::Warning);
    GameObject* marker = MakeCandidate("Marker", {4, 0, 9}, nullptr);
    GameObject* o = GameObject::Create("Enemy");
    // Stays inactive until the marker is assigned, so that activation already finds it. No step
    // runs before the check, so the base must be taken over on activation itself.
    o->SetActive(false);
    o->AddComponent<kit::NavigationMotor>();
    o->AddComponent<EnemyBehaviour>()->DirectionToGoAfterSpawn = marker;
    o->SetActive(true);
    EXPECT_EQ(o->GetComponent<EnemyBehaviour>()->originalPosition(), Vector3(4, 0, 9));
}

}  // namespace
