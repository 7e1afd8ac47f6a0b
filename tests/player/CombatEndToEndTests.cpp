// The real executable, headless, in the combat range, driven by input only:
// every firearm in turn at a dummy, a bomb at a pair of dummies, a boat ride.
#include "IslandBot.h"

#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nlohmann::json;

/// The combat range in a game of its own, driven by input: the shared driver's requests,
/// with the range's own moves.
class CombatRange : public testsupport::GameDriver {
public:
    using GameDriver::GameDriver;
    void Button(const char* name, bool down) { Ask({{"cmd", "button"}, {"name", name}, {"down", down}}); }
    void Key(const char* name, bool down) { Ask({{"cmd", "key"}, {"name", name}, {"down", down}}); }
    int HitPoints(const std::string& dummy) { return Field("/Characters/" + dummy, "Damageable", "currentHitPoints"); }
    /// Turns the view to a heading (degrees from +z) with a pitch.
    void Look(float yaw, float pitch) { Set("CameraPivot", "Transform", "eulerAngles", {pitch, yaw, 0.0f}); }
    /// Lends one firearm for the visit and takes it in hand with Q.
    void TakeUp(const char* item) {
        Set("/Player", "PlayerController", "missionItems", {item});
        Key("Q", true);
        Step(2);
        Key("Q", false);
        Step(2);
    }
    /// Holds the fire button until a round leaves `weapon`, lets go and runs `settle` frames;
    /// returns the rounds it fired.
    int FireOnce(const std::string& weapon, int settle) {
        const int rounds = Field(weapon, "RangeWeapon", "ammunitionLeft");
        Button("Fire1", true);
        for (int frames = 0; frames < 120 && int(Field(weapon, "RangeWeapon", "ammunitionLeft")) == rounds; ++frames)
            Step(1);
        Button("Fire1", false);
        Step(settle);
        return rounds - int(Field(weapon, "RangeWeapon", "ammunitionLeft"));
    }
    /// The player at the range's origin, facing +z with the view level.
    void StandAtOrigin() {
        Set("/Player", "Transform", "position", {0.0f, 0.05f, 0.0f});
        Set("/Player", "Transform", "eulerAngles", {0.0f, 0.0f, 0.0f});
        Look(0, 0);
    }
};

class CombatEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { range.Step(20); }
    /// Ends the visit: nothing logged an error, and the game quits cleanly.
    void Leave() {
        for (const auto& line : range.Ask({{"cmd", "log"}})["lines"])
            EXPECT_NE(line["level"], "error") << line["text"];
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }

    testsupport::TempFolder folder{"saltmarrow-e2e-combat"};
    GameProcess game{{"--scene", "CombatRange", "--data-dir", folder.string()}};
    CombatRange range{game};
};

const std::string kHand = "/Player/Hips/Spine/RightUpperArm/RightForearm/RightHand/RightHandSocket/PlayerArsenal/";

struct Firearm {
    const char* object;  // below the player's hand
    int damage;          // per projectile
    int perShot;         // projectiles per shot
};

TEST_F(CombatEndToEnd, EveryFirearmHitsADummyABombHurtsTwoAndTheBoatLands) {
    // The weapons are lent for this visit, as a mission lends them.
    range.Set("/Player", "PlayerController", "missionItems",
              {"beretta", "desertEagle", "M4", "remington", "magnum", "ak47", "rpg", "grenade", "sword"});
    const std::string& hand = kHand;
    const Firearm firearms[] = {{"PistolMusket", 35, 1}, {"Musket", 50, 1},    {"Blunderbuss", 15, 6}, {"HandCannon", 80, 1},
                                {"Repeater", 20, 1},     {"RocketTube", 100, 1}, {"FlintlockPistol", 25, 1}};
    int index = range.Field("/Player", "PlayerController", "activeRangedWeaponIndex");
    for (const Firearm& f : firearms) {
        // Q picks the next weapon.
        range.Key("Q", true);
        range.Step(2);
        range.Key("Q", false);
        range.Step(2);
        const int now = range.Field("/Player", "PlayerController", "activeRangedWeaponIndex");
        EXPECT_EQ(now, (index + 1) % 7) << f.object;
        index = now;
        const std::string weapon = hand + f.object;
        range.Look(0, 0);
        range.Step(10);
        const int before = range.HitPoints("Dummy10");
        const int rounds = range.Field(weapon, "RangeWeapon", "ammunitionLeft");
        range.Button("Fire1", true);
        int frames = 0;
        while (frames < 120 && int(range.Field(weapon, "RangeWeapon", "ammunitionLeft")) == rounds) {
            range.Step(1);
            ++frames;
        }
        range.Button("Fire1", false);
        range.Step(60);  // the firing clip may loop once more before it lets go
        const int fired = rounds - int(range.Field(weapon, "RangeWeapon", "ammunitionLeft"));
        EXPECT_GE(fired, f.perShot) << f.object;
        EXPECT_EQ(fired % f.perShot, 0) << f.object;
        const int taken = before - range.HitPoints("Dummy10");
        if (std::string(f.object) == "RocketTube") {
            EXPECT_GE(taken, f.damage) << f.object;  // area damage: at least one rocket struck home
            EXPECT_EQ(taken % f.damage, 0) << f.object;
        } else if (f.perShot == 1) {
            EXPECT_EQ(taken, f.damage * fired) << f.object;
        } else {
            EXPECT_GT(taken, 0) << f.object;  // pellets scatter: some miss at 10 m
            EXPECT_EQ(taken % f.damage, 0) << f.object;
            EXPECT_LE(taken, f.damage * fired) << f.object;
        }
    }

    // A bomb at the pair: G throws, the blast takes 80 from each once.
    const int a = range.HitPoints("BombPairA"), b = range.HitPoints("BombPairB");
    range.Look(40, 0);
    range.Step(10);
    EXPECT_EQ(range.Field("Player", "PlayerController", "m_InAttack"), false);
    const int bombs = range.Field(hand + "BombBag", "RangeWeapon", "ammunitionLeft");
    range.Key("G", true);
    range.Step(8);
    range.Key("G", false);
    range.Step(200);
    EXPECT_EQ(int(range.Field(hand + "BombBag", "RangeWeapon", "ammunitionLeft")), bombs - 1);
    EXPECT_EQ(a - range.HitPoints("BombPairA"), 80);
    EXPECT_EQ(b - range.HitPoints("BombPairB"), 80);

    // The boat: stand on its deck and let it sail to the beach.
    range.Set("/Player", "Transform", "position", {-36.0f, 0.6f, -30.0f});
    range.Ask({{"cmd", "set"}, {"object", "/RideBoat"}, {"field", "active"}, {"value", true}});
    range.Step(40);
    EXPECT_EQ(range.Field("/RideBoat", "BoatTransform", "start"), true);
    EXPECT_EQ(range.Field("Player", "PlayerController", "controlsEnabled"), false);
    int waited = 0;
    while (waited < 1500 && range.Field("/RideBoat", "BoatTransform", "start") == true) {
        range.Step(30);
        waited += 30;
    }
    EXPECT_EQ(range.Field("/RideBoat", "BoatTransform", "start"), false);
    EXPECT_EQ(range.Field("Player", "PlayerController", "controlsEnabled"), true);
    const auto at = playertest::IslandBot::Vec(range.Field("Player", "Transform", "position"));
    EXPECT_LT(std::fabs(at.z - -9.0f), 4.0f) << at.z;  // at the exit point on the beach
    Leave();
}

// Point-blank: a dummy put close in front of the player takes every pistol-musket ball
// fired at it through the fire button, with the view level and pitched down onto it.
TEST_F(CombatEndToEnd, APointBlankShotHurtsADummyCloseInFront) {
    range.TakeUp("desertEagle");
    const std::string weapon = kHand + "PistolMusket";
    struct Case {
        float distance, pitch;
    };
    for (const Case& c : {Case{0.8f, 0}, Case{1.5f, 0}, Case{2.5f, 0}, Case{1.0f, 25}}) {
        const std::string at = std::to_string(c.distance) + " m, pitch " + std::to_string(c.pitch);
        range.Set("/Player", "Transform", "position", {0.0f, 0.05f, 0.0f});
        range.Set("/Player", "Transform", "eulerAngles", {0.0f, 0.0f, 0.0f});
        range.Set("/Characters/Dummy10", "Transform", "position", {0.0f, 0.0f, c.distance});
        range.Look(0, c.pitch);
        range.Step(10);
        const int before = range.HitPoints("Dummy10");
        const int fired = range.FireOnce(weapon, 60);
        EXPECT_GE(fired, 1) << at;
        EXPECT_EQ(before - range.HitPoints("Dummy10"), 35 * fired) << at;
    }
    Leave();
}

// The rocket tube at point-blank range, through the fire button: a rocket fired at a wall
// or a dummy close in front bursts on it (its explosion shows there, not beyond, and never
// at the shooter), and the player, standing in the blast, takes its 100 like anyone in it.
TEST_F(CombatEndToEnd, APointBlankRocketBurstsOnTheWallOrTheDummyInFront) {
    range.TakeUp("rpg");
    const std::string tube = kHand + "RocketTube";
    const auto wallHome = playertest::IslandBot::Vec(range.Field("/Cover/Wall0", "Transform", "position"));
    struct Case {
        bool wall;
        float distance;  // to the wall's near face or the dummy's centre
    };
    for (const Case& c : {Case{true, 1.0f}, Case{false, 2.0f}, Case{false, 0.8f}, Case{false, 3.5f}}) {
        const std::string at = std::string(c.wall ? "wall" : "dummy") + " at " + std::to_string(c.distance) + " m";
        range.StandAtOrigin();
        range.Step(10);
        // The view's line runs over the right shoulder: the dummy stands under the crosshair.
        const json anchor = range.Ask({{"cmd", "find"}, {"name", "CameraAnchor"}})["objects"];
        ASSERT_EQ(anchor.size(), 1u) << anchor.dump();
        const float line = playertest::IslandBot::Vec(anchor[0]["position"]).x;
        if (c.wall) {
            range.Set("/Cover/Wall0", "Transform", "position", {0.0f, 1.0f, c.distance + 0.25f});
            range.Set("/Characters/Dummy10", "Transform", "position", {line, 0.0f, 14.0f});
        } else {
            range.Set("/Cover/Wall0", "Transform", "position", {wallHome.x, wallHome.y, wallHome.z});
            range.Set("/Characters/Dummy10", "Transform", "position", {line, 0.0f, c.distance});
        }
        range.Set("/Player", "Damageable", "maxHitPoints", 1000);  // he survives each blast
        range.Ask({{"cmd", "call"}, {"object", "/Player"}, {"component", "Damageable"}, {"operation", "ResetDamage"}});
        range.Set(tube, "RangeWeapon", "ammunitionLeft", 8);
        range.Step(40);
        const int dummyBefore = range.HitPoints("Dummy10");
        const int ownBefore = range.Field("/Player", "Damageable", "currentHitPoints");
        EXPECT_EQ(range.FireOnce(tube, 6), 1) << at;
        // The explosion shows on the ground below where the rocket burst.
        const json shown = range.Ask({{"cmd", "find"}, {"name", "Explosion(Clone)"}, {"includeInactive", false}})["objects"];
        ASSERT_EQ(shown.size(), 1u) << at << ": " << shown.dump();
        const auto burst = playertest::IslandBot::Vec(shown[0]["position"]);
        if (c.wall) {
            EXPECT_NEAR(burst.z, c.distance, 0.15f) << at;
            EXPECT_EQ(range.HitPoints("Dummy10"), dummyBefore) << at;  // 13 m off, beyond the blast
        } else {
            EXPECT_NEAR(burst.z, c.distance - 0.35f, 0.2f) << at;  // on the dummy's front
            EXPECT_EQ(dummyBefore - range.HitPoints("Dummy10"), 100) << at;
        }
        EXPECT_NEAR(burst.x, line, 0.2f) << at;
        EXPECT_EQ(ownBefore - int(range.Field("/Player", "Damageable", "currentHitPoints")), 100) << at;
        range.Step(150);  // the explosion's 2 s pass, the firing clip lets go
    }
    Leave();
}

}  // namespace
