// The free game loads the navmesh baked by tools/navbake from the shipped
// assets, and a missing or damaged bake only costs a run-time rebuild.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

}  // namespace
