// The shipped game scene as combat sees it: the player's weapons in hand, the
// sea's damage volume above the world boundary's underwater rescue, and
// auto-aim across the shipped islands' hills.
#include "PlayerTestScene.h"

#include "player/IslandTerrain.h"
#include "player/boats/Sea.h"
#include "player/boats/WorldBoundary.h"
#include "player/weapons/MeleeWeapon.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <optional>

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

// Loads the Game scene afresh for each test and checks combat against the objects placed in it.
// The weapon and sea tests read the wiring directly. The auto-aim test searches the islands for
// real sight lines: GroundOf drops points onto the terrain, OnIsland rejects ground of another
// island, and FindSightline pairs them into stands that are open or cut by a ridge. Player, enemy
// and camera are then moved there and AutoAimEnemy is asked directly.
class GameSceneCombat : public ::testing::Test {
protected:
    void SetUp() override {
        FreshRuntime();
        ASSERT_NE(SceneManager::LoadSceneImmediate("Game"), nullptr);
        Steps(5);
    }
};

TEST_F(GameSceneCombat, ThePlayerHoldsEveryWeaponInTheRightHand) {
    PlayerController* player = PlayerController::instance();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->canAttack);
    ASSERT_EQ(player->rangedWeapons.size(), 7u);
    ASSERT_EQ(player->meleeWeapons.size(), 5u);
    ASSERT_TRUE(player->grenadeHolder);
    EXPECT_EQ(player->grenadeHolder->weaponType, ItemType::grenade);
    EXPECT_TRUE(player->ammunitonText);
    EXPECT_TRUE(player->grenadeAmmunition);
    Transform* hand = player->transform()->Find("Hips/Spine/RightUpperArm/RightForearm/RightHand/RightHandSocket");
    ASSERT_TRUE(hand);
    for (const auto& w : player->rangedWeapons) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->projectile) << w->gameObject()->name();
        // Each gun hangs two levels below the hand socket, with one object in between, so the
        // socket is the grandparent.
        EXPECT_EQ(w->transform()->parent()->parent(), hand) << w->gameObject()->name();
    }
    for (const auto& m : player->meleeWeapons) {
        ASSERT_TRUE(m);
        EXPECT_EQ(m->owner.get(), player->gameObject()) << m->gameObject()->name();
    }
}

TEST_F(GameSceneCombat, TheSeaStrikesBeforeTheBoundaryRescues) {
    Sea* sea = FindObjectOfType<Sea>();
    WorldBoundary* boundary = FindObjectOfType<WorldBoundary>();
    ASSERT_TRUE(sea);
    ASSERT_TRUE(boundary);
    auto* volume = sea->GetComponent<BoxCollider>();
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isTrigger);
    // Top face of the box: the centre is an offset from the transform, and half the height goes up
    // from there. At y 0 with centre -5 and size 8, the top is -5 + 4 = -1. This holds for an
    // unscaled, unrotated sea.
    const float top = sea->transform()->position().y + volume->center.y + volume->size.y * 0.5f;
    EXPECT_LT(top, boundary->seaLevel);  // wading on the beach is safe
    EXPECT_GT(top, boundary->seaLevel - boundary->drownDepth);  // a player who sinks meets the sea first
}

bool OnIsland(const GameObject* part, const GameObject* island) {
    for (const Transform* t = part ? part->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == island) return true;
    return false;
}

// The island's own ground under a point.
std::optional<Vector3> GroundOf(const GameObject* island, Vector3 p) {
    RaycastHit hit;
    // For a point at height 0 the ray runs from 300 down to -300 and stops at the first solid
    // Default collider. If that is not tagged Ground, or belongs to another island, there is no
    // result, even with the right ground beneath it.
    if (!Physics::Raycast(p + Vector3(0, 300, 0), {0, -1, 0}, hit, 600, LayerMask::GetMask({"Default"}),
                          QueryTriggerInteraction::Ignore) ||
        !hit.collider || !hit.collider->gameObject()->CompareTag("Ground") || !OnIsland(hit.collider->gameObject(), island))
        return std::nullopt;
    return hit.point;
}

struct Sightline {
    Vector3 player, enemy;  // on the ground
};

// A stand and an enemy 15 to 35 m away with eye to chest (1.4 m up at both ends, as
// auto-aim looks) either cut by the island's ground alone (a ridge) or clear of everything.
std::optional<Sightline> FindSightline(const GameObject* island, bool ridge) {
    // Starts inside out so that the first collider sets both corners. With no colliders it stays
    // that way, the grid loops do not run and the result is empty.
    PhysicsBounds box{Vector3(1e9f), Vector3(-1e9f)};
    // The Ground child must exist; the caller checks for it before searching.
    for (Collider* col : island->transform()->Find("Ground")->gameObject()->GetComponentsInChildren<Collider>()) {
        box.min = glm::min(box.min, col->bounds().min);
        box.max = glm::max(box.max, col->bounds().max);
    }
    const int oldBlockers = LayerMask::GetMask({"Environment", "Props", "Landmarks"});
    for (float x = box.min.x; x < box.max.x; x += 7)
        for (float z = box.min.z; z < box.max.z; z += 7) {
            const auto a = GroundOf(island, {x, 0, z});
            if (!a || a->y < 0.5f) continue;  // above the beach's waterline
            for (int heading = 0; heading < 360; heading += 45)
                for (float d : {15.0f, 25.0f, 35.0f}) {
                    // Heading 0 is +z and 90 is +x. The distance is measured flat, so on a slope
                    // the two ends are further apart than d.
                    const Vector3 dir(std::sin(heading * Mathf::Deg2Rad), 0, std::cos(heading * Mathf::Deg2Rad));
                    const auto b = GroundOf(island, *a + dir * d);
                    if (!b || b->y < 0.5f) continue;
                    const Vector3 eye = *a + Vector3(0, 1.4f, 0), chest = *b + Vector3(0, 1.4f, 0);
                    const Vector3 ray = chest - eye;
                    RaycastHit first;
                    const bool hit = Physics::Raycast(eye, Vec3::Normalized(ray), first, Vec3::Magnitude(ray),
                                                      LayerMask::Everything, QueryTriggerInteraction::Ignore);
                    if (!ridge && !hit) return Sightline{*a, *b};
                    // A ridge needs ground as the nearest hit and no hit at all on the three other
                    // layers; a line that also crossed a prop would not show that the hill alone
                    // blocks the view.
                    if (ridge && hit && first.collider->gameObject()->CompareTag("Ground") &&
                        !Physics::Raycast(eye, Vec3::Normalized(ray), Vec3::Magnitude(ray), oldBlockers,
                                          QueryTriggerInteraction::Ignore))
                        return Sightline{*a, *b};
                }
        }
    return std::nullopt;
}

TEST_F(GameSceneCombat, AutoAimLocksOntoAnEnemyInTheOpenButNotOneBehindARidge) {
    PlayerController* player = PlayerController::instance();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->characterHolder);
    GameObject* enemy = GameObject::Create("EnemyOverTheHill", player->characterHolder->transform());
    GameObject* camera = GameObject::Create("AimCamera");
    int ridges = 0;
    for (IslandTerrain* island : FindObjectsOfType<IslandTerrain>()) {
        if (!island->transform()->Find("Ground")) continue;
        for (const bool ridge : {false, true}) {
            SCOPED_TRACE(island->gameObject()->name() + (ridge ? " behind a ridge" : " in the open"));
            const auto line = FindSightline(island->gameObject(), ridge);
            if (!line) {
                // An island may lack a ridge, but each one searched must offer an open line.
                EXPECT_TRUE(ridge) << "no open ground 15 m across";
                continue;
            }
            ridges += ridge;
            // The player at one end, the camera 2 m above the enemy looking flat at it.
            player->transform()->SetPosition(line->player);
            enemy->transform()->SetPosition(line->enemy);
            // Flattened so the view is level: the enemy stays dead ahead and 2 m below the axis on
            // any slope, and what stands between the two decides the result.
            Vector3 flat = line->enemy - line->player;
            flat.y = 0;
            camera->transform()->SetPosition({line->player.x, line->enemy.y + 2, line->player.z});
            camera->transform()->SetForward(Vec3::Normalized(flat));
            // No frame runs between the moves and the query, so the new positions are handed to
            // physics here.
            Physics::SyncTransforms();
            EXPECT_EQ(player->AutoAimEnemy(camera, PlayerController::k_AutoAimCone), ridge ? nullptr : enemy);
        }
    }
    EXPECT_GT(ridges, 0) << "no island with a ridge to hide behind";
}

}  // namespace
