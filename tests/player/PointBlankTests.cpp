// Shots at point-blank range in the shipped combat range: the player's bullets start on
// the camera's line a few metres ahead of the character, so a target standing closer
// than that must still take the shot.
#include "PlayerTestScene.h"

#include "player/CameraPlayerFollow.h"
#include "player/damage/Damageable.h"
#include "player/projectiles/DamageDelivery.h"
#include "player/weapons/RangeWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"

#include <cmath>
#include <optional>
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

/// Where the blows a damage component counted came from.
struct BlastWitness : MessageReceiver {
    std::optional<Vector3> source;
    int blows = 0;
    void OnReceiveMessage(MessageType type, Component*, const DamageMessage& msg) override {
        if (type != MessageType::DAMAGED) return;
        source = msg.damageSource;
        ++blows;
    }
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
        for (auto [object, witness] : {std::pair{player->gameObject(), &playerWitness}, std::pair{dummy, &dummyWitness}})
            if (auto* life = object->GetComponent<Damageable>()) life->RemoveDamageMessageReceiver(witness);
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
    BlastWitness playerWitness, dummyWitness;
};

struct RocketCase {
    const char* what;  // "dummy" or "wall" in front
    float distance;    // from the player's centre to the dummy's centre or the wall's near face
    float pitch;       // of the view; a pitched view has no lock
};

// The rocket tube at what stands close in front: the rocket bursts on it, there (never on
// the shooter's own body, where the camera line starts), and its blast does what any blast
// does to those within its 4.5 m: the dummy and the player, who stands in it, take a blow.
TEST_F(PointBlank, ARocketBurstsOnWhatStandsCloseInFront) {
    Hold("RocketTube");
    auto* own = player->GetComponent<Damageable>();
    auto* dummyLife = dummy->GetComponent<Damageable>();
    own->AddDamageMessageReceiver(&playerWitness);
    dummyLife->AddDamageMessageReceiver(&dummyWitness);
    GameObject* wall = GameObject::Find("/Cover/Wall0");
    ASSERT_NE(wall, nullptr);
    const Vector3 wallHome = wall->transform()->position();
    const RocketCase cases[] = {{"dummy", 0.3f, 0},  {"dummy", 1.0f, 0}, {"dummy", 2.0f, 0}, {"dummy", 2.5f, 0},
                                {"dummy", 3.5f, 0},  {"dummy", 5.0f, 0}, {"dummy", 1.5f, 25}, {"wall", 1.0f, 0},
                                {"wall", 2.0f, 0},   {"wall", 3.2f, 0}};
    for (const RocketCase& c : cases) {
        const std::string at = std::string("rocket at a ") + c.what + " " + std::to_string(c.distance) + " m, pitch " +
                               std::to_string(c.pitch);
        const bool atWall = std::string(c.what) == "wall";
        // The wall's near face at the distance (it is 0.5 thick), the dummy well behind it.
        wall->transform()->SetPosition(atWall ? Vector3(0, 1, c.distance + 0.25f) : wallHome);
        Stand(atWall ? 12.0f : c.distance, c.pitch);
        // The dummy under the crosshair, as a player aims a rocket: the view's line runs over
        // the character's right shoulder.
        Vector3 origin;
        ASSERT_TRUE(CameraLineOrigin(origin));
        if (!atWall && c.pitch == 0) {
            dummy->transform()->SetPosition({origin.x, 0, c.distance});
            Steps(2);
        }
        player->activeRangedWeapon()->ammunitionLeft = 8;  // the table outlasts a tube's rockets
        own->maxHitPoints = 1000;  // the blast is survived, so every case finds the player standing
        own->ResetDamage();
        Steps(30);  // past the invulnerability the reset leaves
        playerWitness = {};
        dummyWitness = {};
        const int ownBefore = own->currentHitPoints;
        CameraPlayerFollow::horizontalInputDetected = c.pitch != 0;
        const auto [taken, fired] = Fire();
        CameraPlayerFollow::horizontalInputDetected = false;
        ASSERT_EQ(fired, 1) << at;
        if (atWall) {
            ASSERT_TRUE(playerWitness.source) << at << ": the player felt no blast";
            EXPECT_NEAR(playerWitness.source->z, c.distance, 0.15f) << at << ": the rocket burst off the wall's face";
            EXPECT_EQ(taken, 0) << at;  // the dummy stood 12 m off, beyond the blast
        } else {
            EXPECT_EQ(taken, 100) << at;
            ASSERT_TRUE(dummyWitness.source) << at;
            // On the dummy (its body is 0.35 in radius), never back at the shooter. Beyond
            // where the rocket is placed its look-ahead (a step and 0.1 m) sets it off short.
            const Vector3 burst = *dummyWitness.source;
            const float reach = c.distance > k_CameraLineLead ? 1.5f : 0.45f;
            EXPECT_LT(std::hypot(burst.x - dummy->transform()->position().x, burst.z - c.distance), reach) << at << ": burst at z " << burst.z;
        }
        // The shooter stood within the blast and took it once, as from any other blast.
        if (c.distance <= 3.5f) {
            EXPECT_EQ(playerWitness.blows, 1) << at;
            EXPECT_EQ(ownBefore - own->currentHitPoints, 100) << at;
        }
    }
    wall->transform()->SetPosition(wallHome);
}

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
