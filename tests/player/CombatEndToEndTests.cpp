// The real executable, headless, in the combat range, driven by input only:
// every firearm in turn at a dummy, a bomb at a pair of dummies, a boat ride.
#include "IslandBot.h"

#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

using nlohmann::json;

class CombatRange {
public:
    explicit CombatRange(GameProcess& g) : game(g) {}
    json Ask(const json& r) {
        json a = game.Request(r);
        EXPECT_EQ(a["ok"], true) << r.dump() << " -> " << a.dump();
        return a;
    }
    void Step(int frames) { Ask({{"cmd", "step"}, {"frames", frames}}); }
    json Get(const std::string& object, const std::string& component, const std::string& field) {
        return Ask({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    }
    void Set(const std::string& object, const std::string& component, const std::string& field, const json& v) {
        Ask({{"cmd", "set"}, {"object", object}, {"component", component}, {"field", field}, {"value", v}});
    }
    void Button(const char* name, bool down) { Ask({{"cmd", "button"}, {"name", name}, {"down", down}}); }
    void Key(const char* name, bool down) { Ask({{"cmd", "key"}, {"name", name}, {"down", down}}); }
    int HitPoints(const std::string& dummy) { return Get("/Characters/" + dummy, "Damageable", "currentHitPoints"); }
    /// Turns the view to a heading (degrees from +z) with a pitch.
    void Look(float yaw, float pitch) { Set("CameraPivot", "Transform", "eulerAngles", {pitch, yaw, 0.0f}); }
    GameProcess& game;
};

struct Firearm {
    const char* object;  // below the player's hand
    int damage;          // per projectile
    int perShot;         // projectiles per shot
};

TEST(CombatEndToEnd, EveryFirearmHitsADummyABombHurtsTwoAndTheBoatLands) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-combat-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--scene", "CombatRange", "--data-dir", dir.string()});
    CombatRange range(game);
    range.Step(20);
    // The weapons are lent for this visit, as a mission lends them.
    range.Set("/Player", "PlayerController", "missionItems",
              {"beretta", "desertEagle", "M4", "remington", "magnum", "ak47", "rpg", "grenade", "sword"});
    const std::string hand = "/Player/Hips/Spine/RightUpperArm/RightForearm/RightHand/RightHandSocket/PlayerArsenal/";
    const Firearm firearms[] = {{"PistolMusket", 35, 1}, {"Musket", 50, 1},    {"Blunderbuss", 15, 6}, {"HandCannon", 80, 1},
                                {"Repeater", 20, 1},     {"RocketTube", 100, 1}, {"FlintlockPistol", 25, 1}};
    int index = range.Get("/Player", "PlayerController", "activeRangedWeaponIndex");
    for (const Firearm& f : firearms) {
        // Q picks the next weapon.
        range.Key("Q", true);
        range.Step(2);
        range.Key("Q", false);
        range.Step(2);
        const int now = range.Get("/Player", "PlayerController", "activeRangedWeaponIndex");
        EXPECT_EQ(now, (index + 1) % 7) << f.object;
        index = now;
        const std::string weapon = hand + f.object;
        range.Look(0, 0);
        range.Step(10);
        const int before = range.HitPoints("Dummy10");
        const int rounds = range.Get(weapon, "RangeWeapon", "ammunitionLeft");
        range.Button("Fire1", true);
        int frames = 0;
        while (frames < 120 && int(range.Get(weapon, "RangeWeapon", "ammunitionLeft")) == rounds) {
            range.Step(1);
            ++frames;
        }
        range.Button("Fire1", false);
        range.Step(60);  // the firing clip may loop once more before it lets go
        const int fired = rounds - int(range.Get(weapon, "RangeWeapon", "ammunitionLeft"));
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
    EXPECT_EQ(range.Get("Player", "PlayerController", "m_InAttack"), false);
    const int bombs = range.Get(hand + "BombBag", "RangeWeapon", "ammunitionLeft");
    range.Key("G", true);
    range.Step(8);
    range.Key("G", false);
    range.Step(200);
    EXPECT_EQ(int(range.Get(hand + "BombBag", "RangeWeapon", "ammunitionLeft")), bombs - 1);
    EXPECT_EQ(a - range.HitPoints("BombPairA"), 80);
    EXPECT_EQ(b - range.HitPoints("BombPairB"), 80);

    // The boat: stand on its deck and let it sail to the beach.
    range.Set("/Player", "Transform", "position", {-36.0f, 0.6f, -30.0f});
    range.Ask({{"cmd", "set"}, {"object", "/RideBoat"}, {"field", "active"}, {"value", true}});
    range.Step(40);
    EXPECT_EQ(range.Get("/RideBoat", "BoatTransform", "start"), true);
    EXPECT_EQ(range.Get("Player", "PlayerController", "controlsEnabled"), false);
    int waited = 0;
    while (waited < 1500 && range.Get("/RideBoat", "BoatTransform", "start") == true) {
        range.Step(30);
        waited += 30;
    }
    EXPECT_EQ(range.Get("/RideBoat", "BoatTransform", "start"), false);
    EXPECT_EQ(range.Get("Player", "PlayerController", "controlsEnabled"), true);
    const auto at = playertest::IslandBot::Vec(range.Get("Player", "Transform", "position"));
    EXPECT_LT(std::fabs(at.z - -9.0f), 4.0f) << at.z;  // at the exit point on the beach
    const json log = range.Ask({{"cmd", "log"}});
    for (const auto& line : log["lines"])
        EXPECT_NE(line["level"], "error") << line["text"];
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

// Point-blank: a dummy put close in front of the player takes every pistol-musket ball
// fired at it through the fire button, with the view level and pitched down onto it.
TEST(CombatEndToEnd, APointBlankShotHurtsADummyCloseInFront) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-pointblank-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--scene", "CombatRange", "--data-dir", dir.string()});
    CombatRange range(game);
    range.Step(20);
    range.Set("/Player", "PlayerController", "missionItems", {"desertEagle"});
    range.Key("Q", true);
    range.Step(2);
    range.Key("Q", false);
    range.Step(2);
    const std::string weapon =
        "/Player/Hips/Spine/RightUpperArm/RightForearm/RightHand/RightHandSocket/PlayerArsenal/PistolMusket";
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
        const int rounds = range.Get(weapon, "RangeWeapon", "ammunitionLeft");
        range.Button("Fire1", true);
        for (int frames = 0; frames < 120 && int(range.Get(weapon, "RangeWeapon", "ammunitionLeft")) == rounds; ++frames)
            range.Step(1);
        range.Button("Fire1", false);
        range.Step(60);
        const int fired = rounds - int(range.Get(weapon, "RangeWeapon", "ammunitionLeft"));
        EXPECT_GE(fired, 1) << at;
        EXPECT_EQ(before - range.HitPoints("Dummy10"), 35 * fired) << at;
    }
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
