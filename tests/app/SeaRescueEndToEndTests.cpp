// A player the sea cannot hurt (the mission's Godmode, bought in the HUD shop) who goes under
// in mission 5 is brought back within the mission: to the last dry place stood on there, never
// to the free game's checkpoint on Wreck Isle, whether the mission was started directly or
// entered from the free game's marker. The landing boat's ride over open sea leaves no dry
// place behind, and the free game, once it resumes, brings the player back to its checkpoint.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using nlohmann::json;

struct Place {
    double x = 0, y = 0, z = 0;
};

Place ToPlace(const json& v) {
    if (v.is_array()) return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
    return {v.value("x", 0.0), v.value("y", 0.0), v.value("z", 0.0)};
}

double Flat(const Place& a, const Place& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Sailor : public testsupport::GameDriver {
public:
    using GameDriver::GameDriver;

    Place PositionOf(const std::string& object) { return ToPlace(Field(object, "Transform", "position")); }
    Place RescuePoint() { return ToPlace(Field("/WorldBoundary", "WorldBoundary", "rescuePoint")); }
    int Rescues() { return Field("/WorldBoundary", "WorldBoundary", "rescues").get<int>(); }
    double SeaLevel() { return Field("/WorldBoundary", "WorldBoundary", "seaLevel").get<double>(); }
    void PutPlayer(const Place& p) { Set("Player", "Transform", "position", json::array({p.x, p.y, p.z})); }
    bool Active(const std::string& object) {
        const json found = Find({{"path", object}});
        return !found.empty() && found[0].value("active", false);
    }
    bool Click(const std::string& object) { return Ask({{"cmd", "click"}, {"object", object}})["clicked"] == true; }
    template <typename F>
    bool StepUntil(int frames, F done) {
        for (int f = 0; f < frames && !done(); f += 10) Step(10);
        return done();
    }
    /// The player's own way to it: the HUD's shop button, the item, buy, back.
    void BuyInTheHudShop(const std::string& item) {
        const std::string panel = "/ShopWindowInGame/ShopPanel/";
        ASSERT_TRUE(Click("/ShopHud/ShopButton"));
        Step(20);
        ASSERT_TRUE(Click(panel + "ShopItems/" + item));
        Step(5);
        ASSERT_TRUE(Click(panel + "Information/BuyButton"));
        Step(5);
        ASSERT_TRUE(Click(panel + "ShopBackButton"));
        Step(20);
    }
    /// Sinks the player from a little above the surface at `over` until the boundary brings it back.
    Place GoUnderAndComeBack(Place over) {
        const int before = Rescues();
        over.y = SeaLevel() + 2;
        PutPlayer(over);
        EXPECT_TRUE(StepUntil(600, [&] { return Rescues() > before; })) << "never brought back from the sea";
        Step(30);
        return PositionOf("Player");
    }
};

const char* kMission0 = "/MissionFlow/MissionHolder/Mission0(Clone)/";

enum class Entry { Directly, FromTheFreeGame };

TEST(SeaRescueEndToEnd, AMissionBringsAGodmodePlayerBackWithinItselfNeverToTheFreeGamesCheckpoint) {
    for (const Entry entry : {Entry::Directly, Entry::FromTheFreeGame}) {
        const bool fromFreeGame = entry == Entry::FromTheFreeGame;
        SCOPED_TRACE(fromFreeGame ? "entered from the free game" : "started directly");
        testsupport::TempFolder dir("sea-rescue");
        {
            // Four missions won: mission 5's marker shows in the free game; money for the Godmode.
            engine::KeyValueStore prefs(dir.path() / "playerprefs.sqlite");
            prefs.SetInt("nextMissionId", 5);
            prefs.SetInt("PlayerMoneyAmount", 5000);
            ASSERT_TRUE(prefs.Save());
        }
        GameProcess game({"--data-dir", dir.path().string(), "--mission", fromFreeGame ? "0" : "5"});
        Sailor d(game);
        d.Step(10);
        const Place checkpoint = d.PositionOf("/Checkpoint");
        if (fromFreeGame) {
            // On Wreck Isle the checkpoint is where the sea gives the player back.
            EXPECT_LT(Flat(d.RescuePoint(), checkpoint), 0.5);
            const std::string marker = std::string(kMission0) + "MissionEntryPoint5";
            const Place at = d.PositionOf(marker);
            d.PutPlayer({at.x, at.y + 0.5, at.z});
            ASSERT_TRUE(d.StepUntil(60, [&] { return d.Active(marker + "/MarkerCanvas/MissionStartButton"); }));
            ASSERT_TRUE(d.Click(marker + "/MarkerCanvas/MissionStartButton"));
            ASSERT_TRUE(d.StepUntil(300, [&] { return d.Field("MissionCurrentData", "MissionCurrentData", "current") == 5; }));
        }
        const Place spawn = d.PositionOf("/MissionFlow/MissionHolder/Mission5(Clone)/PlayerSpawnPoint");
        ASSERT_GT(Flat(spawn, checkpoint), 500) << "mission 5 is far from Wreck Isle";
        ASSERT_TRUE(d.StepUntil(600, [&] { return d.Field("MissionFlow", "GameManager", "missionStarted") == true; }));
        d.BuyInTheHudShop("Godmode");
        EXPECT_EQ(d.Field("Player", "Damageable", "isGod"), true);

        // The ride ashore: however far the boat sails over open sea, the dry place stays where
        // the player stood on its deck before it set off.
        const Place boatStart = d.PositionOf("LandingBoat");
        bool sailed = false;
        double farthest = 0;
        for (int f = 0; f < 4000; f += 30) {
            const bool sailing = d.Field("LandingBoat", "BoatTransform", "start") == true;
            if (sailed && !sailing) break;
            sailed |= sailing;
            farthest = std::max(farthest, Flat(d.RescuePoint(), spawn));
            d.Step(30);
        }
        ASSERT_TRUE(sailed);
        ASSERT_EQ(d.Field("Player", "PlayerController", "controlsEnabled"), true) << "the boat never arrived";
        EXPECT_GT(Flat(d.PositionOf("LandingBoat"), boatStart), 30) << "a ride over open sea";
        EXPECT_LT(farthest, 1.0) << "a place over the sea was taken for dry ground during the ride";

        d.Step(60);
        const Place ashore = d.PositionOf("Player");
        EXPECT_LT(Flat(d.RescuePoint(), ashore), 1.0) << "ashore is dry ground";

        // Into the sea halfway back along the boat's way: back where the player came ashore.
        const Place back = d.GoUnderAndComeBack({(ashore.x + boatStart.x) / 2, 0, (ashore.z + boatStart.z) / 2});
        EXPECT_LT(Flat(back, ashore), 2.0);
        EXPECT_GE(back.y, d.SeaLevel() - 0.5);
        EXPECT_GT(Flat(back, checkpoint), 500) << "sent back to the free game's checkpoint";
        EXPECT_EQ(d.Field("MissionCurrentData", "MissionCurrentData", "current"), 5);
        EXPECT_FALSE(d.Active("/MissionFlow/MissionPanels/MissionFailedPanel"));

        if (fromFreeGame) {
            // Leaving the mission resumes the free game, and with it the checkpoint's rescue.
            d.Ask({{"cmd", "call"}, {"object", "MissionFlow"}, {"component", "GameManager"}, {"operation", "CancelMission"},
                   {"args", json::array()}});
            ASSERT_TRUE(d.StepUntil(600, [&] {
                return d.Field("MissionCurrentData", "MissionCurrentData", "current") == 0 &&
                       d.Active(std::string(kMission0) + "MissionEntryPoint5");
            }));
            d.Step(10);
            EXPECT_LT(Flat(d.RescuePoint(), checkpoint), 0.5);
            // The Godmode was for the mission alone; the sea is not to kill the player here either.
            d.Set("Player", "Damageable", "isGod", true);
            const Place middle = ToPlace(d.Field("/WorldBoundary", "WorldBoundary", "center"));
            const double radius = d.Field("/WorldBoundary", "WorldBoundary", "radius").get<double>();
            const Place home = d.GoUnderAndComeBack({middle.x, 0, middle.z - radius + 2});
            EXPECT_LT(Flat(home, checkpoint), 2.0) << "the free game's rescue is its checkpoint again";
        }
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
