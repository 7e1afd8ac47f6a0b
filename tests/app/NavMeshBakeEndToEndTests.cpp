// The free game loads the navmesh baked by tools/navbake from the shipped
// assets, and a missing or damaged bake only costs a run-time rebuild.
#include "tests/support/AssetMirror.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(SALTMARROW_SOURCE_DIR) / "assets";
const fs::path kBaked = kAssets / "Navigation" / "FreeGame.navmesh";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// One headless frame of the free game; the log (both streams) into *log.
int RunFreeGame(const fs::path& dir, const std::string& env, std::string* log) {
    const fs::path logFile = dir / "game.log";
    const std::string cmd = env + " " + SALTMARROW_EXE + " --headless --mission 0 --frames 1 --data-dir " +
                            (dir / "data").string() + " >" + logFile.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    *log = ReadAll(logFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(NavMeshBakeEndToEnd, FreeGameStartsWithTheShippedBakeAndRebuildsNoTile) {
    testsupport::TempFolder dir("navbake-shipped");
    std::string log;
    ASSERT_EQ(RunFreeGame(dir.path(), "SALTMARROW_ASSETS=" + kAssets.string(), &log), 0) << log;
    EXPECT_EQ(Count(log, "Navigation: baked navmesh"), 1) << log;
    EXPECT_NE(log.find(" tiles reused, 0 rebuilt"), std::string::npos) << log;
}

TEST(NavMeshBakeEndToEnd, ShippedBakeIsCurrent) {
    testsupport::TempFolder dir("navbake-current");
    const fs::path out = dir.path() / "FreeGame.navmesh";
    std::string log;
    ASSERT_EQ(RunFreeGame(dir.path(), "SALTMARROW_ASSETS=" + kAssets.string() + " SALTMARROW_NAVBAKE_OUT=" + out.string(),
                          &log),
              0)
        << log;
    ASSERT_TRUE(fs::exists(out)) << log;
    EXPECT_TRUE(ReadAll(out) == ReadAll(kBaked))
        << "assets/Navigation/FreeGame.navmesh is out of date: run tools/navbake/navbake.py build/test/app/saltmarrow";
}

// Every bad bake: the game still runs its frame, with one warning saying why.
TEST(NavMeshBakeEndToEnd, MissingOrDamagedBakeIsRebuiltAtRunTime) {
    const std::string good = ReadAll(kBaked);
    ASSERT_FALSE(good.empty());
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder dir("navbake-bad");
        // The shipped assets, but for a Navigation folder of this case's own.
        const fs::path assets = dir.path() / "assets";
        fs::create_directories(assets / "Navigation");
        for (const auto& entry : fs::directory_iterator(kAssets))
            if (entry.path().filename() != "Navigation") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
        if (c.damage) {
            std::string bytes = good;
            c.damage(bytes);
            std::ofstream(assets / "Navigation" / "FreeGame.navmesh", std::ios::binary) << bytes;
        }
        std::string log;
        ASSERT_EQ(RunFreeGame(dir.path(), "SALTMARROW_ASSETS=" + assets.string(), &log), 0) << log;
        EXPECT_EQ(Count(log, "Navigation: baked navmesh"), 1) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        EXPECT_NE(log.find("tiles at run time"), std::string::npos) << log;
        EXPECT_EQ(log.find("Navigation: navmesh not built"), std::string::npos) << log;
    }
}

// A terrain changed after the bake: the tiles it touches are stale by their fingerprints
// (file times say nothing: git keeps none). The game rebuilds just those with one
// warning, and what it writes for tools/navbake is current again.
TEST(NavMeshBakeEndToEnd, StaleTilesOfAChangedTerrainAreRebuiltWithOneWarningAndTheBakeMendsThem) {
    testsupport::TempFolder dir("navbake-stale");
    nlohmann::json haven = nlohmann::json::parse(ReadAll(kAssets / "Terrain" / "Haven.terrain.json"));
    bool moved = false;
    for (auto& prop : haven["props"])
        if (!moved && prop["kind"] == "house") {
            prop["position"][0] = prop["position"][0].get<double>() + 7.0;  // a house moved since the bake
            moved = true;
        }
    ASSERT_TRUE(moved);
    const fs::path assets = dir.path() / "assets";
    const fs::path rebaked = dir.path() / "Rebaked.navmesh";
    testsupport::MirrorAssets(kAssets, assets, {{"Terrain/Haven.terrain.json", haven.dump()}});
    std::string log;
    ASSERT_EQ(RunFreeGame(dir.path(), "SALTMARROW_ASSETS=" + assets.string() + " SALTMARROW_NAVBAKE_OUT=" + rebaked.string(),
                          &log),
              0)
        << log;
    EXPECT_EQ(Count(log, "Navigation: baked navmesh"), 1) << log;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(is stale: (\d+) of (\d+) tiles changed since the bake)"))) << log;
    const int stale = std::stoi(m[1]), tiles = std::stoi(m[2]);
    EXPECT_GT(stale, 0);
    EXPECT_LT(stale, tiles / 100) << "only the tiles round the house";
    EXPECT_EQ(Count(log, "is stale"), 1) << "one warning: " << log;

    // The game's bake of the changed terrain replaces the shipped one: nothing is stale then.
    fs::remove(assets / "Navigation");
    fs::create_directories(assets / "Navigation");
    fs::copy_file(rebaked, assets / "Navigation" / "FreeGame.navmesh");
    ASSERT_EQ(RunFreeGame(dir.path(), "SALTMARROW_ASSETS=" + assets.string(), &log), 0) << log;
    EXPECT_EQ(Count(log, "is stale"), 0) << log;
    EXPECT_NE(log.find(" tiles reused, 0 rebuilt"), std::string::npos) << log;
}

}  // namespace
