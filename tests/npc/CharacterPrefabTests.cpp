// Every shipped character and emplacement prefab loads without a warning and has
// its behaviour, weapon and side; a skeleton on a navmesh reaches the player and
// hits him, and its corpse goes 2 s after its death.
#include "NpcTestScene.h"

#include "npc/allied/AlliedBehaviour.h"
#include "npc/emplacements/StationaryTank.h"
#include "npc/enemy/EnemyBehaviour.h"
#include "npc/ranged/RangedBehaviour.h"
#include "player/damage/Damageable.h"

#include "kit/TargetDistributor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"

using namespace engine;
using namespace saltmarrow;
using namespace npctest;

namespace {

const char* kFolder = "Resources/Prefabs/Characters/";

TEST(CharacterPrefabs, LoadWithTheirSideAndWeapon) {
    struct Case {
        const char* name;
        const char* layer;
        int kind;  // 0 enemy, 1 ranged, 2 allied, 3 other
    };
    World w = MakeWorld();
    // Opened after MakeWorld, so that the lines gathered come from the prefabs and not from
    // setting up the scene. The loop at the end turns each line into a failure.
    LogCapture log(LogLevel::Warning);
    for (const Case& c : {Case{"Skeleton", "Enemy", 0}, Case{"SkeletonArcher", "Enemy", 1}, Case{"PirateCutlass", "Enemy", 0},
                          Case{"PirateGunner", "Enemy", 1}, Case{"BombThrower", "Enemy", 1},
                          Case{"EnglishSoldier", "Enemy", 0}, Case{"Rifleman", "Enemy", 1}, Case{"RocketTroop", "Enemy", 1},
                          Case{"FriendlyPirate", "Ally", 2}, Case{"Watchman", "People", 3}, Case{"GangMember", "People", 3},
                          Case{"CannonTower", "Enemy", 3}, Case{"SwivelGun", "Enemy", 3}, Case{"Broadside", "Default", 3}}) {
        GameObject* prefab = AssetDatabase::LoadPrefab(std::string(kFolder) + c.name);
        ASSERT_NE(prefab, nullptr) << c.name;
        GameObject* o = Instantiate(prefab, w.hostiles->transform());
        EXPECT_EQ(LayerMask::LayerToName(o->layer()), c.layer) << c.name;
        CharacterBehaviour* b = o->GetComponent<CharacterBehaviour>();
        if (c.kind == 0) {
            EXPECT_NE(o->GetComponent<EnemyBehaviour>(), nullptr) << c.name;
        }
        if (c.kind == 1) {
            EXPECT_NE(o->GetComponent<RangedBehaviour>(), nullptr) << c.name;
        }
        if (c.kind == 2) {
            EXPECT_NE(o->GetComponent<AlliedBehaviour>(), nullptr) << c.name;
        }
        // Weapon, controller, animator and health are asked only of prefabs that carry a
        // CharacterBehaviour; where b is null, loading and the layer are all that is checked for
        // kind 3.
        if (b) {
            // Asserted, not just expected, because the next two checks dereference the weapon.
            ASSERT_NE(b->rangeWeapon.get(), nullptr) << c.name;
            // The instance must hold its own weapon: a reference still pointing into the prefab
            // would fail here.
            EXPECT_TRUE(b->rangeWeapon->transform()->IsChildOf(o->transform())) << c.name;
            EXPECT_TRUE(b->rangeWeapon->projectile) << c.name;
            EXPECT_NE(b->controller(), nullptr) << c.name;
            EXPECT_NE(b->animator(), nullptr) << c.name;
            EXPECT_NE(o->GetComponent<Damageable>(), nullptr) << c.name;
        }
        DestroyImmediate(o);
    }
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

struct Arena {
    World world;
    Damageable* playerHealth = nullptr;
};

// Sets up a fight the player survives. The health limits are set before ResetDamage, so that the
// current points start from the new maximum, and the zero invulnerability time keeps hits from
// being swallowed. The navmesh is built at once, after the ground exists and before any Spawn,
// because a pursuer without one gets an invalid path and stays put.
Arena MakeArena() {
    Arena a;
    a.world = MakeWorld({0, 0.1f, 0});
    a.world.rig.player->AddComponent<kit::TargetDistributor>()->arcsCount = 8;
    a.playerHealth = a.world.rig.player->AddComponent<Damageable>();
    a.playerHealth->maxHitPoints = 100000;
    a.playerHealth->invulnerabiltyTime = 0;
    a.playerHealth->ResetDamage();
    GameObject* nav = GameObject::Create("Navigation");
    auto* surface = nav->AddComponent<NavMeshSurface>();
    surface->buildOnStart = false;
    surface->settings.tileSize = 0;
    // An ASSERT cannot be used in a function that returns a value, so a failed build is recorded
    // and the arena is still handed back.
    EXPECT_TRUE(surface->BuildNavMesh());
    return a;
}

GameObject* Spawn(Arena& a, const char* name, Vector3 at, float yaw = 180) {
    return Instantiate(AssetDatabase::LoadPrefab(std::string(kFolder) + name), at, Quat::Euler(0, yaw, 0),
                       a.world.hostiles->transform());
}

TEST(EnemyBehaviour, SkeletonChasesIntoReachAndHits) {
    Arena a = MakeArena();
    GameObject* skeleton = Spawn(a, "Skeleton", {0, 0, 12});
    auto* enemy = skeleton->GetComponent<EnemyBehaviour>();
    const int full = a.playerHealth->currentHitPoints;
    float closest = 1e9f;
    // Ends at the first hit point lost, or after 600 steps of 0.02 s, which is 12 s.
    for (int i = 0; i < 600 && a.playerHealth->currentHitPoints == full; ++i) {
        playertest::Steps(1);
        closest = std::min(closest, Vec3::Distance(skeleton->transform()->position(), a.world.rig.player->transform()->position()));
    }
    EXPECT_EQ(enemy->target(), a.world.rig.player);
    EXPECT_LT(closest, enemy->attackDistance + 0.5f);
    EXPECT_LT(a.playerHealth->currentHitPoints, full) << "the swing's shot hits the player";
}

TEST(EnemyBehaviour, PursuerWithoutARingPlaceWaitsOutsideTheRingInPursuit) {
    Arena a = MakeArena();
    // Cut from 8 places to 1 before either skeleton is spawned, so the two compete for a single
    // place from the start.
    a.world.rig.player->GetComponent<kit::TargetDistributor>()->arcsCount = 1;
    GameObject* first = Spawn(a, "Skeleton", {0, 0, 8});
    GameObject* second = Spawn(a, "Skeleton", {0.5f, 0, 14});
    auto* waiting = second->GetComponent<EnemyBehaviour>();
    // Gives the rear skeleton 1.2 s to take up the pursuit; frames before that would wrongly count
    // as out of pursuit.
    playertest::Steps(60);
    ASSERT_EQ(waiting->target(), a.world.rig.player);
    int framesOutOfPursuit = 0;
    for (int i = 0; i < 300; ++i) {
        playertest::Steps(1);
        framesOutOfPursuit += waiting->animator()->GetBool("InPursuit") ? 0 : 1;
    }
    EXPECT_EQ(waiting->target(), a.world.rig.player) << "it keeps its target";
    EXPECT_EQ(waiting->followerData()->assignedSlot, -1) << "the one place is the nearer skeleton's";
    EXPECT_EQ(framesOutOfPursuit, 0) << "no giving up and spotting again";
    // Two factors apply in turn: attackDistance times k_PursuitRing gives the ring, and the ring
    // times k_WaitingRing gives the distance at which a pursuer without a place waits.
    const float ring = waiting->attackDistance * CharacterBehaviour::k_PursuitRing;
    const float distance = Vec3::Distance(second->transform()->position(), a.world.rig.player->transform()->position());
    EXPECT_NEAR(distance, ring * CharacterBehaviour::k_WaitingRing, 0.75f) << "it waits outside the ring";
    EXPECT_LT(Vec3::Distance(first->transform()->position(), a.world.rig.player->transform()->position()),
              waiting->attackDistance + 0.5f);
}

TEST(EnemyBehaviour, CorpseGoesTwoSecondsAfterDeath) {
    Arena a = MakeArena();
    GameObject* skeleton = Spawn(a, "Skeleton", {0, 0, 30});
    playertest::Steps(2);
    // A Ref tests false once its object is destroyed, while the raw pointer would dangle, so the
    // wait below looks at ref alone.
    Ref<GameObject> ref = skeleton;
    Damageable* d = skeleton->GetComponent<Damageable>();
    DamageMessage kill;
    kill.amount = 1000;
    kill.damageSource = Vector3(0, 0, 0);
    kill.direction = Vector3(0, 0, 1);
    d->ApplyDamage(kill);
    playertest::Steps(1);
    // The clock starts one step after the kill. The wait gives up at 3 s, so a corpse that stays
    // fails the test instead of hanging it, and the tolerance of 0.05 s is two and a half frames.
    const double diedAt = Time::timeAsDouble();
    EXPECT_TRUE(skeleton->GetComponent<EnemyBehaviour>()->dead());
    while (ref && Time::timeAsDouble() - diedAt < 3) playertest::Steps(1);
    EXPECT_FALSE(ref);
    EXPECT_NEAR(Time::timeAsDouble() - diedAt, 2.0, 0.05);
}

}  // namespace
