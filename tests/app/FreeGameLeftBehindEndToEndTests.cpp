// A mission entered from its marker in the free game starts without the free game's people: the
// allies, street watchmen and gang members its spawn points had copied under the player's holders
// go with the free game's object set, so none of them fights (or scores kills) in the mission. Once
// the free game resumes, after leaving the mission or winning it, its spawn points people it again.
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

const char* kMission0 = "/MissionFlow/MissionHolder/Mission0(Clone)/";
const char* kHolders[] = {"Allies", "Characters"};
// What the test renames the free game's copies to, so that they are known wherever they end up.
const std::string kMark = "FromTheFreeGame ";

class Visitor : public testsupport::GameDriver {
public:
    using GameDriver::GameDriver;

    std::vector<std::string> Children(const std::string& root) {
        std::vector<std::string> names;
        const json tree = Ask({{"cmd", "hierarchy"}});
        for (const json& scene : tree["scenes"])
            for (const json& r : scene["roots"])
                if (r.value("name", "") == root)
                    for (const json& c : r.value("children", json::array())) names.push_back(c.value("name", ""));
        return names;
    }
    std::vector<std::string> People() {
        std::vector<std::string> all;
        for (const char* h : kHolders)
            for (const std::string& n : Children(h)) all.push_back(std::string(h) + "/" + n);
        return all;
    }
    /// Renames every copy under the holders; the engine keeps the name wherever the object is moved.
    int MarkPeople() {
        int marked = 0;
        for (const char* h : kHolders)
            for (const std::string& n : Children(h)) {
                if (n.starts_with(kMark)) continue;
                Ask({{"cmd", "set"}, {"object", "/" + std::string(h) + "/" + n}, {"field", "name"}, {"value", kMark + n}});
                ++marked;
            }
        return marked;
    }
    bool Active(const std::string& object) {
        const json found = Find({{"path", object}});
        return !found.empty() && found[0].value("active", false);
    }
    int Current() { return Field("MissionCurrentData", "MissionCurrentData", "current").get<int>(); }
    int Kills() { return Field("MissionFlow", "GameManager", "targetsKilled").get<int>(); }
    void Call(const std::string& operation) {
        Ask({{"cmd", "call"}, {"object", "MissionFlow"}, {"component", "GameManager"}, {"operation", operation},
             {"args", json::array()}});
    }
    template <typename F>
    bool StepUntil(int frames, F done) {
        for (int f = 0; f < frames && !done(); f += 10) Step(10);
        return done();
    }
    /// Stands the player on the marker until its spawn points near it have made their copies.
    void StandOnMarker(int missionId, size_t expectedPeople) {
        const std::string marker = std::string(kMission0) + "MissionEntryPoint" + std::to_string(missionId);
        const json at = Field(marker, "Transform", "position");
        Set("Player", "Transform", "position", json::array({at.value("x", 0.0), at.value("y", 0.0) + 0.5, at.value("z", 0.0)}));
        Set("Player", "Damageable", "isGod", true);
        EXPECT_TRUE(StepUntil(600, [&] { return People().size() == expectedPeople; })) << ::testing::PrintToString(People());
        EXPECT_TRUE(StepUntil(60, [&] { return Active(marker + "/MarkerCanvas/MissionStartButton"); }));
    }
};

enum class WayOut { Cancel, Win };

struct Visit {
    int mission;
    const char* where;
    size_t freeGamePeople;  // copies the free game has made near the marker
    bool ownAllies;         // the mission brings allies of its own, who fight (and score) from the start
    WayOut out;
};

// Every free-game spawn point kind near a marker: the ally beside mission 5's landing boat, the
// ship's marker in Port Royal's harbour (an ally and a watchman), the watchmen of the governor's
// street, the gang of the market, and the Fort's ally next to a mission with allies of its own.
const Visit kVisits[] = {
    {5, "Bone City, landing boat", 1, false, WayOut::Win},
    {17, "the ship's deck", 2, false, WayOut::Cancel},
    {21, "Port Royal, watchmen", 2, false, WayOut::Cancel},
    {20, "Port Royal, gang", 2, false, WayOut::Cancel},
    {34, "Fort Island", 1, true, WayOut::Cancel},
};

TEST(FreeGameLeftBehindEndToEnd, AMissionEnteredFromItsMarkerHasNoneOfTheFreeGamesPeopleAndTheyComeBackAfter) {
    for (const Visit& v : kVisits) {
        SCOPED_TRACE("mission " + std::to_string(v.mission) + " (" + v.where + ")");
        testsupport::TempFolder dir("free-game-left-behind");
        {
            engine::KeyValueStore prefs(dir.path() / "playerprefs.sqlite");
            prefs.SetInt("nextMissionId", v.mission);  // its marker shows, open
            ASSERT_TRUE(prefs.Save());
        }
        GameProcess game({"--data-dir", dir.path().string(), "--mission", "0"});
        Visitor d(game);
        d.Step(10);
        d.StandOnMarker(v.mission, v.freeGamePeople);
        ASSERT_EQ(d.MarkPeople(), static_cast<int>(v.freeGamePeople)) << ::testing::PrintToString(d.People());
        ASSERT_EQ(d.Kills(), 0);

        const std::string marker = std::string(kMission0) + "MissionEntryPoint" + std::to_string(v.mission);
        ASSERT_TRUE(d.Ask({{"cmd", "click"}, {"object", marker + "/MarkerCanvas/MissionStartButton"}})["clicked"] == true);
        ASSERT_TRUE(d.StepUntil(300, [&] { return d.Current() == v.mission; }));
        ASSERT_TRUE(d.StepUntil(600, [&] { return d.Field("MissionFlow", "GameManager", "missionStarted") == true; }));
        d.Set("Player", "Damageable", "isGod", true);

        // Standing still: the mission's own enemies come; nobody of the free game's is there to fight them.
        for (int second = 0; second < 12; ++second) {
            d.Step(60);
            for (const std::string& who : d.People()) {
                EXPECT_FALSE(who.find(kMark) != std::string::npos) << who << " at " << second << " s";
            }
            if (!v.ownAllies) {
                ASSERT_EQ(d.Kills(), 0) << "at " << second << " s: " << ::testing::PrintToString(d.People());
            }
        }
        EXPECT_EQ(d.Current(), v.mission);
        EXPECT_FALSE(d.Active("/MissionFlow/MissionPanels/MissionFailedPanel"));

        // Back in the free game, its spawn points make their copies again.
        if (v.out == WayOut::Win) {
            d.Call("CompleteMission");
            ASSERT_TRUE(d.StepUntil(300, [&] { return d.Active("/MissionFlow/MissionPanels/MissionCompletePanel"); }));
            d.Call("FinishMission");
        } else {
            d.Call("CancelMission");
        }
        ASSERT_TRUE(d.StepUntil(600, [&] { return d.Current() == 0 && d.Active(marker); }));
        for (const std::string& who : d.People()) {
            EXPECT_FALSE(who.find(kMark) != std::string::npos) << who;
        }
        d.StandOnMarker(v.mission, v.freeGamePeople);
        EXPECT_EQ(d.People().size(), v.freeGamePeople) << ::testing::PrintToString(d.People());
        EXPECT_EQ(d.Kills(), 0);

        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
