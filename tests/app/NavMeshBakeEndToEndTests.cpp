// Every terrain slot loads the navmesh tools/navbake baked for it from the
// shipped assets (the terrain names its bake), and a missing, damaged or stale
// bake only costs a run-time rebuild of what it cannot supply, with one warning.
#include "tests/support/AssetMirror.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(SALTMARROW_SOURCE_DIR) / "assets";

// The terrain slots with a bake of their own, each started by the mission that loads it.
struct BakedSlot {
    int mission;
    const char* bake;  // asset path, as the terrain's NavMeshBakeReference names it
};
const BakedSlot kSlots[] = {{0, "Navigation/FreeGame.navmesh"}, {17, "Navigation/BritishShipDeck.navmesh"}};

using testsupport::ReadFile;

int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// The game's one line about its bake, or "".
std::string BakeLine(const std::string& log) {
    const size_t at = log.find("Navigation: baked navmesh");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
}

// One headless frame of a mission; the log (both streams) into *log.
int RunMission(const fs::path& dir, int mission, const std::string& env, std::string* log) {
    const fs::path logFile = dir / "game.log";
    const std::string cmd = env + " " + SALTMARROW_EXE + " --headless --mission " + std::to_string(mission) +
                            " --frames 1 --data-dir " + (dir / "data").string() + " >" + logFile.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    *log = ReadFile(logFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The shipped assets, but for a Navigation folder of the test's own (empty).
fs::path AssetsWithOwnNavigation(const fs::path& dir) {
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "Navigation");
    for (const auto& entry : fs::directory_iterator(kAssets))
        if (entry.path().filename() != "Navigation") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    return assets;
}

TEST(NavMeshBakeEndToEnd, EachTerrainStartsWithItsOwnShippedBakeAndRebuildsNoTile) {
    for (const BakedSlot& slot : kSlots) {
        SCOPED_TRACE(slot.bake);
        testsupport::TempFolder dir("navbake-shipped");
        std::string log;
        ASSERT_EQ(RunMission(dir.path(), slot.mission, "SALTMARROW_ASSETS=" + kAssets.string(), &log), 0) << log;
        EXPECT_EQ(Count(log, "Navigation: baked navmesh"), 1) << log;
        const std::string line = BakeLine(log);
        EXPECT_NE(line.find(std::string(slot.bake) + ": "), std::string::npos) << line;
        EXPECT_NE(line.find(" tiles reused, 0 rebuilt"), std::string::npos) << line;
    }
}

TEST(NavMeshBakeEndToEnd, ShippedBakesAreCurrent) {
    for (const BakedSlot& slot : kSlots) {
        SCOPED_TRACE(slot.bake);
        testsupport::TempFolder dir("navbake-current");
        const fs::path out = dir.path() / "Rebaked.navmesh";
        std::string log;
        ASSERT_EQ(RunMission(dir.path(), slot.mission,
                             "SALTMARROW_ASSETS=" + kAssets.string() + " SALTMARROW_NAVBAKE_OUT=" + out.string(), &log),
                  0)
            << log;
        ASSERT_TRUE(fs::exists(out)) << log;
        EXPECT_TRUE(ReadFile(out) == ReadFile(kAssets / slot.bake))
            << "assets/" << slot.bake << " is out of date: run tools/navbake/navbake.py build/test/app/saltmarrow";
    }
}

// Every bad bake of every slot: the game still runs its frame, with one warning saying why.
TEST(NavMeshBakeEndToEnd, MissingOrDamagedBakeIsRebuiltAtRunTime) {
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;  // null: no file
        const char* why;
    } cases[] = {
        {"missing", nullptr, "missing"},
        {"truncated", [](std::string& b) { b.resize(b.size() / 3); }, "truncated"},
        {"wrong magic", [](std::string& b) { b[0] = 'Z'; }, "wrong magic"},
        {"wrong version", [](std::string& b) { b[8] = 7; }, "unsupported version"},
        {"damaged tile", [](std::string& b) { b[b.size() / 2] ^= 0x11; }, "checksum"},
    };
    for (const BakedSlot& slot : kSlots) {
        const std::string good = ReadFile(kAssets / slot.bake);
        ASSERT_FALSE(good.empty()) << slot.bake;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(slot.bake) + ", " + c.name);
            testsupport::TempFolder dir("navbake-bad");
            const fs::path assets = AssetsWithOwnNavigation(dir.path());
            if (c.damage) {
                std::string bytes = good;
                c.damage(bytes);
                std::ofstream(assets / slot.bake, std::ios::binary) << bytes;
            }
            std::string log;
            ASSERT_EQ(RunMission(dir.path(), slot.mission, "SALTMARROW_ASSETS=" + assets.string(), &log), 0) << log;
            EXPECT_EQ(Count(log, "Navigation: baked navmesh"), 1) << log;
            const std::string line = BakeLine(log);
            EXPECT_NE(line.find(slot.bake), std::string::npos) << line;
            EXPECT_NE(line.find(c.why), std::string::npos) << line;
            EXPECT_NE(line.find("tiles at run time"), std::string::npos) << line;
            EXPECT_EQ(log.find("Navigation: navmesh not built"), std::string::npos) << log;
            EXPECT_EQ(log.find("cannot be played"), std::string::npos) << "the rebuilt mesh serves the mission: " << log;
        }
    }
}

// A world changed after its bake: a moved prop makes the tiles it touches stale by their
// fingerprints (file times say nothing: git keeps none), other navmesh settings make another tile
// grid. The game rebuilds what the bake cannot supply with one warning, and what it writes for
// tools/navbake is current again.
TEST(NavMeshBakeEndToEnd, StaleBakeIsRebuiltWithOneWarningAndBakingAgainMendsIt) {
    const auto movedProp = [](const char* terrain, const char* kind) {
        return [=]() -> std::pair<std::string, std::string> {
            nlohmann::json doc = nlohmann::json::parse(ReadFile(kAssets / terrain));
            for (auto& prop : doc["props"])
                if (prop["kind"] == kind) {
                    prop["position"][0] = prop["position"][0].get<double>() + 7.0;  // moved since the bake
                    return {terrain, doc.dump()};
                }
            return {terrain, ""};
        };
    };
    const struct {
        const char* name;
        BakedSlot slot;
        std::function<std::pair<std::string, std::string>()> change;  // the changed asset and its text
        const char* stale;  // the warning, as a pattern
        bool fewTiles;      // only the tiles round the change are rebuilt
    } cases[] = {
        {"a house of Haven moved", kSlots[0], movedProp("Terrain/Haven.terrain.json", "house"),
         R"(is stale: (\d+) of (\d+) tiles changed since the bake)", true},
        {"the British ship moved", kSlots[1], movedProp("Terrain/BritishShipDeck.terrain.json", "ship"),
         R"(is stale: (\d+) of (\d+) tiles changed since the bake)", true},
        {"the agents grew", kSlots[1],
         [] {
             const char* file = "Resources/Prefabs/World/Navigation.prefab.json";
             nlohmann::json doc = nlohmann::json::parse(ReadFile(kAssets / file));
             doc["objects"][0]["components"][0]["fields"]["agentRadius"] = 0.45;
             return std::pair<std::string, std::string>{file, doc.dump()};
         },
         R"(is stale: baked for another tile grid .*rebuilt all (\d+) tiles at run time)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder dir("navbake-stale");
        const auto [file, text] = c.change();
        ASSERT_FALSE(text.empty()) << file;
        const fs::path assets = dir.path() / "assets";
        const fs::path rebaked = dir.path() / "Rebaked.navmesh";
        testsupport::MirrorAssets(kAssets, assets, {{file, text}});
        std::string log;
        ASSERT_EQ(RunMission(dir.path(), c.slot.mission,
                             "SALTMARROW_ASSETS=" + assets.string() + " SALTMARROW_NAVBAKE_OUT=" + rebaked.string(), &log),
                  0)
            << log;
        EXPECT_EQ(Count(log, "Navigation: baked navmesh"), 1) << log;
        EXPECT_EQ(Count(log, "is stale"), 1) << "one warning: " << log;
        const std::string line = BakeLine(log);
        EXPECT_NE(line.find(c.slot.bake), std::string::npos) << line;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, std::regex(c.stale))) << line;
        if (c.fewTiles) {
            const int stale = std::stoi(m[1]), tiles = std::stoi(m[2]);
            EXPECT_GT(stale, 0);
            EXPECT_LT(stale, tiles / 100) << "only the tiles round the change";
        }

        // The game's bake of the changed world replaces the shipped one: nothing is stale then.
        fs::remove(assets / "Navigation");
        fs::create_directories(assets / "Navigation");
        fs::copy_file(rebaked, assets / c.slot.bake);
        ASSERT_EQ(RunMission(dir.path(), c.slot.mission, "SALTMARROW_ASSETS=" + assets.string(), &log), 0) << log;
        EXPECT_EQ(Count(log, "is stale"), 0) << log;
        EXPECT_NE(BakeLine(log).find(" tiles reused, 0 rebuilt"), std::string::npos) << log;
    }
}

}  // namespace
