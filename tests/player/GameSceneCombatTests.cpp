// The shipped game scene as combat sees it: the player's weapons in hand and
// the sea's damage volume above the world boundary's underwater rescue.
#include "PlayerTestScene.h"

#include "player/boats/Sea.h"
#include "player/boats/WorldBoundary.h"
#include "player/weapons/MeleeWeapon.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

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
    const float top = sea->transform()->position().y + volume->center.y + volume->size.y * 0.5f;
    EXPECT_LT(top, boundary->seaLevel);  // wading on the beach is safe
    EXPECT_GT(top, boundary->seaLevel - boundary->drownDepth);  // a player who sinks meets the sea first
}

}  // namespace
