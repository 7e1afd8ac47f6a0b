// Missions whose files are broken, played in the real executable on a copy of the
// shipped assets: a missing or damaged object set, a missing terrain, a spawn point far out at sea each
// give one error and the menu, with both saves as they were; a spawn point just off
// the navigation mesh is moved onto it with a warning and the mission plays.
#include "tests/support/AssetMirror.h"
#include "tests/support/GameDriver.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

const fs::path kAssets = fs::path(SALTMARROW_SOURCE_DIR) / "assets";

using testsupport::ReadFile;

/// Mission `id`'s object set with its player spawn point moved by (dx, dy, dz).
std::string SetWithSpawnMoved(int id, float dx, float dy, float dz) {
    json doc = json::parse(ReadFile(kAssets / "Resources/Prefabs/Missions" / ("Mission" + std::to_string(id) + ".prefab.json")));
    for (json& child : doc["objects"][0]["children"])
        if (child["name"] == "PlayerSpawnPoint") {
            child["position"][0] = child["position"][0].get<float>() + dx;
            child["position"][1] = child["position"][1].get<float>() + dy;
            child["position"][2] = child["position"][2].get<float>() + dz;
        }
    return doc.dump();
}

std::string ActiveScene(GameProcess& game) { return game.Request({{"cmd", "scene"}}).value("active", ""); }

int LinesWith(const json& lines, const std::string& level, const std::string& fragment) {
    int n = 0;
    for (const json& line : lines)
        if (line.value("level", "") == level && line.value("text", "").find(fragment) != std::string::npos) ++n;
    return n;
}

const char* const kSaves[] = {"shop_data.json", "mission_data.json"};

TEST(MissionLoadFailureEndToEnd, BrokenMissionFilesGiveOneErrorAndTheMenuOrASnappedSpawn) {
    const std::string sets = "Resources/Prefabs/Missions/";
    const struct {
        const char* name;
        int mission;
        std::map<std::string, std::string> changed;
        const char* error;    // null: the mission plays
        const char* warning;  // null: none about the spawn point
    } cases[] = {
        {"object set missing", 7, {{sets + "Mission7.prefab.json", ""}},
         "mission 7 cannot be played: no object set for it (an entry of the scene's list could not be loaded); back to the menu", nullptr},
        {"object set not JSON", 9, {{sets + "Mission9.prefab.json", "{\"objects\": [{\"name\": \"Mission9\", "}},
         "mission 9 cannot be played: no object set for it (an entry of the scene's list could not be loaded)", nullptr},
        {"terrain slot missing", 17, {{"Resources/Prefabs/World/BritishShipDeck.prefab.json", ""}},
         "mission 17 cannot be played: its terrain (slot 17 of the scene's list) could not be loaded", nullptr},
        {"spawn point out at sea", 7, {{sets + "Mission7.prefab.json", SetWithSpawnMoved(7, 400, 0, 400)}},
         "mission 7 cannot be played: the player's spawn point is off the navigation mesh", nullptr},
        {"spawn point 3 m above the mesh", 12, {{sets + "Mission12.prefab.json", SetWithSpawnMoved(12, 0, 3, 0)}},
         nullptr, "spawn point of mission 12 at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder dir("mission-load-failure");
        const fs::path data = dir / "data";
        const fs::path assets = dir / "assets";
        testsupport::MirrorAssets(kAssets, assets, c.changed);
        {
            // Saves written by the game itself: the store saves both files when the window loses focus.
            GameProcess first({"--data-dir", data.string(), "--mission", "1"});
            testsupport::GameDriver f(first);
            f.Step(5);
            f.Ask({{"cmd", "focus"}, {"focused", false}});
            f.Step(5);
            f.Ask({{"cmd", "focus"}, {"focused", true}});
            f.Step(5);
            first.Request({{"cmd", "quit"}});
            ASSERT_EQ(first.Finish(), 0);
        }
        std::map<std::string, std::string> before;
        for (const char* save : kSaves) {
            ASSERT_TRUE(fs::exists(data / save)) << save;
            before[save] = ReadFile(data / save);
        }

        GameProcess game({"--data-dir", data.string(), "--assets", assets.string(), "--mission",
                          std::to_string(c.mission)});
        testsupport::GameDriver d(game);
        json lines = json::array();
        auto collect = [&] {
            const json answer = d.Ask({{"cmd", "log"}});
            for (const json& line : answer["lines"]) lines.push_back(line);
        };
        std::string scene;
        for (int f = 0; f < 600 && scene != "Menu" && (c.error || f < 120); f += 20) {
            d.Step(20);
            collect();
            scene = ActiveScene(game);
        }
        if (c.error) {
            EXPECT_EQ(scene, "Menu");
            EXPECT_EQ(LinesWith(lines, "error", "cannot be played"), 1) << lines.dump(1);
            EXPECT_EQ(LinesWith(lines, "error", c.error), 1) << lines.dump(1);
        } else {
            EXPECT_EQ(scene, "Game");
            EXPECT_EQ(d.Field("MissionCurrentData", "MissionCurrentData", "current"), c.mission);
            EXPECT_EQ(LinesWith(lines, "error", "cannot be played"), 0) << lines.dump(1);
        }
        if (c.warning) {
            EXPECT_EQ(LinesWith(lines, "warning", c.warning), 1) << lines.dump(1);
        }
        for (const char* save : kSaves) EXPECT_EQ(ReadFile(data / save), before[save]) << save << " changed";
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
}

// Mission 17 entered from the running free game swaps the islands for the ship at sea: the
// navigation mesh is built again for it from the ship's own bake, so the player's spawn point stays
// valid (no trip to the menu) and the soldiers on the deck find their way; back in the free game the
// islands' bake serves again. Neither swap rebuilds a tile.
TEST(MissionLoadFailureEndToEnd, TheShipsMissionEnteredFromTheFreeGameGetsANavMeshOfItsOwn) {
    testsupport::TempFolder dir("mission-17-from-free-game");
    GameProcess game({"--data-dir", (dir / "data").string(), "--mission", "0"});
    testsupport::GameDriver d(game);
    d.Step(5);
    d.Ask({{"cmd", "log"}});
    d.Ask({{"cmd", "call"}, {"object", "MissionFlow"}, {"component", "GameManager"}, {"operation", "LoadMission"},
           {"args", json::array({17})}});
    d.Step(30);
    EXPECT_EQ(ActiveScene(game), "Game");
    EXPECT_EQ(d.Field("MissionCurrentData", "MissionCurrentData", "current"), 17);
    const json lines = d.Ask({{"cmd", "log"}})["lines"];
    EXPECT_EQ(LinesWith(lines, "error", "cannot be played"), 0) << lines.dump(1);
    EXPECT_EQ(LinesWith(lines, "warning", "off the navigation mesh"), 0) << lines.dump(1);
    const json spawn = d.Find({{"component", "PlayerSpawnPoint"}});
    ASSERT_EQ(spawn.size(), 1u);
    for (const json& point : d.Find({{"component", "EnemySpawnPoint"}})) {
        const json path = d.Ask({{"cmd", "navpath"}, {"from", point["position"]}, {"to", spawn[0]["position"]}, {"snap", 1.5}});
        EXPECT_EQ(path.value("status", ""), "complete") << point["path"];
    }
    // The current bake is an info line; every fault of one (missing, damaged, stale) is a warning.
    EXPECT_EQ(LinesWith(lines, "info", "Navigation/BritishShipDeck.navmesh: "), 1) << lines.dump(1);
    EXPECT_EQ(LinesWith(lines, "warning", "Navigation:"), 0) << lines.dump(1);
    EXPECT_EQ(d.Field("Navigation", "NavMeshSurface", "lastBuildBakedFile"), "Navigation/BritishShipDeck.navmesh");

    d.Ask({{"cmd", "call"}, {"object", "MissionFlow"}, {"component", "GameManager"}, {"operation", "LoadMission"},
           {"args", json::array({0})}});
    d.Step(30);
    const json back = d.Ask({{"cmd", "log"}})["lines"];
    EXPECT_EQ(LinesWith(back, "info", "Navigation/FreeGame.navmesh: "), 1) << back.dump(1);
    EXPECT_EQ(LinesWith(back, "warning", "Navigation:"), 0) << back.dump(1);
    EXPECT_EQ(d.Field("Navigation", "NavMeshSurface", "lastBuildBakedFile"), "Navigation/FreeGame.navmesh");
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
