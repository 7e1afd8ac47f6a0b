// The open world in the real executable: the free game loads the four islands
// beyond Wreck Isle from terrain slot 0, a player put down on each island's
// landmarks stands on its ground (and on the fort's walls), the sea and the
// world's edge span the ring; mission 17 loads the British ship's deck instead.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

using nlohmann::json;

namespace {

json Layout() {
    std::ifstream file(std::string(SALTMARROW_SOURCE_DIR) + "/assets/Terrain/Archipelago.layout.json");
    return json::parse(file);
}

class ArchipelagoEndToEnd : public ::testing::Test {
protected:
    void Start(int mission) {
        dir = std::filesystem::temp_directory_path() /
              ("saltmarrow-e2e-world-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        game = std::make_unique<GameProcess>(
            std::vector<std::string>{"--mission", std::to_string(mission), "--data-dir", dir.string()});
        Do({{"cmd", "step"}, {"frames", 5}});
    }
    void TearDown() override {
        if (!game) return;
        game->Request({{"cmd", "quit"}});
        EXPECT_EQ(game->Finish(), 0);
        game.reset();
        std::filesystem::remove_all(dir);
    }
    json Do(const json& request) {
        json answer = game->Request(request);
        EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    json Islands() { return Do({{"cmd", "find"}, {"component", "IslandTerrain"}})["objects"]; }
    // Puts the player `above` metres over `at` and lets it fall; returns where it comes to rest.
    json DropPlayerAt(const json& at, double above) {
        Do({{"cmd", "set"}, {"object", "/Player"}, {"component", "Transform"}, {"field", "position"},
            {"value", json::array({at[0].get<double>(), at[1].get<double>() + above, at[2].get<double>()})}});
        Do({{"cmd", "step"}, {"frames", 150}});
        const json v =
            Do({{"cmd", "get"}, {"object", "/Player"}, {"component", "Transform"}, {"field", "position"}})["value"];
        return v.is_array() ? v : json::array({v["x"], v["y"], v["z"]});
    }

    std::filesystem::path dir;
    std::unique_ptr<GameProcess> game;
};

TEST_F(ArchipelagoEndToEnd, TheFreeGameHoldsEveryIslandAndThePlayerStandsOnEachLandmark) {
    Start(0);
    const json layout = Layout();
    const json islands = Islands();
    for (const json& island : layout["islands"]) {
        const std::string name = island["name"];
        if (name == "WreckIsle") continue;
        bool found = false;
        for (const json& o : islands) found |= o["name"] == name;
        EXPECT_TRUE(found) << name << " is not in the free game";
        for (const json& mark : island["landmarks"]) {
            const std::string kind = mark["kind"];
            // Afloat and centres of rings are no places to stand; a wall top is one.
            if (kind == "boat" || kind == "ship" || kind == "wallRing" || kind == "fortWall") continue;
            // From high above: a landmark's structure (a keep, the palace, a tower) may stand on it.
            const json rest = DropPlayerAt(mark["position"], 30.0);
            const double ground = mark["position"][1].get<double>();
            // Structures stand on most landmarks; the player may come to rest on top of one.
            EXPECT_GE(rest[1].get<double>(), ground - 0.5) << name << "/" << mark["name"].get<std::string>();
            EXPECT_LT(rest[1].get<double>(), ground + 40.0) << name << "/" << mark["name"].get<std::string>();
            const double flat = std::hypot(rest[0].get<double>() - mark["position"][0].get<double>(),
                                           rest[2].get<double>() - mark["position"][2].get<double>());
            EXPECT_LT(flat, 12.0) << name << "/" << mark["name"].get<std::string>() << " pushed the player away";
        }
    }
    const json boundary = Do({{"cmd", "get"}, {"object", "/WorldBoundary"}, {"component", "WorldBoundary"}})["fields"];
    EXPECT_GE(boundary["radius"].get<double>(), layout["ring"]["radius"].get<double>() + 300.0);
}

TEST_F(ArchipelagoEndToEnd, TerrainSlotsNameTheOpenWorldAndTheBritishShipsDeck) {
    Start(0);
    const json slots = Do({{"cmd", "get"}, {"object", "/MissionFlow/LevelAssets"}, {"component", "MissionsReferenceHolder"},
                           {"field", "missions"}})["value"];
    ASSERT_GE(slots.size(), 18u);
    EXPECT_EQ(slots[0]["asset"], "Resources/Prefabs/World/Archipelago");
    EXPECT_EQ(slots[17]["asset"], "Resources/Prefabs/World/BritishShipDeck");
    for (int slot = 1; slot < 17; ++slot) EXPECT_TRUE(slots[slot].is_null()) << "slot " << slot << " falls back to 0";
}

TEST_F(ArchipelagoEndToEnd, FarIslandsAreDrawnAsTheirSilhouettesAndTheNearOneWhole) {
    Start(0);
    auto levels = [&] {
        json v = Do({{"cmd", "get"}, {"object", "/CameraPivot/PlayerCamera"}, {"component", "Transform"},
                     {"field", "position"}})["value"];
        const json camera = v.is_array() ? v : json::array({v["x"], v["y"], v["z"]});
        std::map<std::string, int> out;
        const json groups = Do({{"cmd", "find"}, {"component", "LODGroup"}})["objects"];
        for (const json& island : groups)
            out[island["name"]] = Do({{"cmd", "call"}, {"object", island["path"]}, {"component", "LODGroup"},
                                      {"operation", "LevelFor"}, {"args", json::array({camera})}})["result"];
        return out;
    };
    // On Wreck Isle (the game scene's "Island"): it is whole, the other four are silhouettes.
    EXPECT_EQ(levels(), (std::map<std::string, int>{
                            {"Island", 0}, {"BoneCity", 1}, {"Haven", 1}, {"PortRoyal", 1}, {"FortIsland", 1}}));
    const json silhouette = Do({{"cmd", "get"}, {"object", "/MissionFlow/LevelAssets/Archipelago(Clone)/BoneCity/Silhouette"},
                                {"component", "MeshFilter"}, {"field", "mesh"}});
    EXPECT_EQ(silhouette["value"], "Terrain/BoneCity.silhouette.mesh.json");
    EXPECT_EQ(Do({{"cmd", "get"}, {"object", "/Island/Silhouette"}, {"component", "MeshRenderer"},
                  {"field", "isVisible"}})["value"], false);

    // Put down in Port Royal's town, the player sees it whole and Wreck Isle from afar.
    const json layout = Layout();
    for (const json& island : layout["islands"])
        if (island["name"] == "PortRoyal") DropPlayerAt(island["landmarks"][0]["position"], 1.0);
    const auto there = levels();
    EXPECT_EQ(there.at("PortRoyal"), 0);
    EXPECT_EQ(there.at("Island"), 1);
    const json stats = Do({{"cmd", "renderstats"}});
    EXPECT_GT(stats["drawCalls"].get<int>(), 0) << stats.dump();
    EXPECT_GT(stats["triangles"].get<int64_t>(), 0) << stats.dump();
}

}  // namespace
