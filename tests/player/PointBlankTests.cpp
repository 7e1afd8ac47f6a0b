// Shots at point-blank range in the shipped combat range: the player's bullets start on
// the camera's line a few metres ahead of the character, so a target standing closer
// than that must still take the shot.
#include "PlayerTestScene.h"

#include "player/CameraPlayerFollow.h"
#include "player/damage/Damageable.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"

#include <string>
#include <utility>

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

struct Firearm {
    const char* object;  // under the player's hand
    int damage;          // per projectile
};

const Firearm kFirearms[] = {{"PistolMusket", 35}, {"Musket", 50}, {"Blunderbuss", 15}, {"HandCannon", 80}};
const float kDistances[] = {0.3f, 0.8f, 1.5f, 2.5f, 5.0f};

class PointBlank : public ::testing::Test {
protected:
    void SetUp() override {
        FreshRuntime();
        ASSERT_NE(SceneManager::LoadSceneImmediate("CombatRange"), nullptr);
        Steps(5);
        player = PlayerController::instance();
        ASSERT_NE(player, nullptr);
        player->missionItems() = {ItemType::beretta, ItemType::desertEagle, ItemType::M4,  ItemType::remington,
                                  ItemType::magnum,  ItemType::ak47,        ItemType::rpg, ItemType::grenade};
        dummy = GameObject::Find("/Characters/Dummy10");
        ASSERT_NE(dummy, nullptr);
        pivot = GameObject::Find("CameraPivot");
        ASSERT_NE(pivot, nullptr);
        // The other dummies stay out of the way: only the one in front counts.
        for (Transform* child : dummy->transform()->parent()->children())
            if (child->gameObject() != dummy) child->gameObject()->SetActive(false);
    }
    void TearDown() override {
        ScriptedInput::ReleaseAll();
        CameraPlayerFollow::horizontalInputDetected = false;
    }

    void Hold(const char* firearm) {
        for (size_t i = 0; i < player->rangedWeapons.size(); ++i)
            if (player->rangedWeapons[i] && player->rangedWeapons[i]->gameObject()->name() == firearm)
                player->activeRangedWeaponIndex = int(i);
        ASSERT_EQ(player->activeRangedWeapon()->gameObject()->name(), firearm);
    }

    /// The player at the range's mark facing +z with the view at `pitch`, the dummy
    /// `distance` ahead (centre to centre) and `side` to the right.
    void Stand(float distance, float pitch, float side = 0) {
        player->transform()->SetPosition({0, 0.05f, 0});
        player->transform()->SetRotation(Quat::identity());
        dummy->transform()->SetPosition({side, 0, distance});
        pivot->transform()->SetEulerAngles({pitch, 0, 0});
        Steps(10);
    }

    /// Holds Fire1 until a round leaves the barrel, then lets the firing clip run out.
    /// Returns the hit points the dummy lost and the projectiles that left the barrel.
    std::pair<int, int> Fire() {
        RangeWeapon* weapon = player->activeRangedWeapon();
        auto* life = dummy->GetComponent<Damageable>();
        life->ResetDamage();  // a fresh dummy for every shot: the table outlasts its hit points
        const int before = life->currentHitPoints;
        const int rounds = weapon->ammunitionLeft;
        ScriptedInput::PressButton("Fire1");
        for (int i = 0; i < 120 && weapon->ammunitionLeft == rounds; ++i) Steps(1);
        ScriptedInput::ReleaseButton("Fire1");
        Steps(60);  // the clip may loop once more before it lets go
        return {before - life->currentHitPoints, rounds - weapon->ammunitionLeft};
    }
    void ExpectEveryProjectileHits(const Firearm& f, float distance) {
        const auto [taken, fired] = Fire();
        EXPECT_GT(fired, 0) << f.object << " at " << distance << " m: nothing left the barrel";
        EXPECT_EQ(taken, f.damage * fired) << f.object << " at " << distance << " m";
    }

    PlayerController* player = nullptr;
    GameObject* dummy = nullptr;
    GameObject* pivot = nullptr;
};

// Auto-aim holds the dummy straight ahead: the shot goes for its chest.
TEST_F(PointBlank, ALockedShotHitsATargetAtAnyRange) {
    for (const Firearm& f : kFirearms) {
        Hold(f.object);
        for (float d : kDistances) {
            Stand(d, 0);
            ExpectEveryProjectileHits(f, d);
        }
    }
}

// No lock (the view is being dragged): the shot goes along the view, pitched down onto the
// dummy's body, as a player aims at a target close by.
TEST_F(PointBlank, AShotAlongTheViewHitsATargetUnderTheCrosshair) {
    for (const Firearm& f : kFirearms) {
        Hold(f.object);
        for (float d : kDistances) {
            Stand(d, d < 2 ? 25.0f : 8.0f);
            CameraPlayerFollow::horizontalInputDetected = true;
            ExpectEveryProjectileHits(f, d);
            CameraPlayerFollow::horizontalInputDetected = false;
        }
    }
}

}  // namespace
