// How the hosted services come up in the running game on a fresh or damaged data folder.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using nlohmann::json;

namespace {

std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The services start on their own threads, so waits are bounded by the wall clock
// (generous, for a loaded machine) rather than by a number of frames.
constexpr auto kServiceWait = std::chrono::seconds(60);

bool StepUntilInitialised(GameProcess& game) {
    const json get = {
        {"cmd", "get"}, {"object", "/Ostrel Firebase"}, {"component", "RemoteConfig"}, {"field", "isInitialized"}};
    const auto deadline = std::chrono::steady_clock::now() + kServiceWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (game.Request(get)["value"] == true) return true;
        game.Request({{"cmd", "step"}, {"frames", 6}});
    }
    return false;
}

json Settings(GameProcess& game, const std::string& id) {
    json answer = game.Request({{"cmd", "call"},
                                {"object", "/Ostrel Firebase"},
                                {"component", "RemoteConfig"},
                                {"operation", "GetSettingsJson"},
                                {"args", {id}}});
    return json::parse(answer["result"].get<std::string>());
}

}  // namespace

// A first start has no remote values yet: that is noted, not warned about, and the
// shipped scene black list is empty.
TEST(ServicesStartEndToEnd, FirstStartWithoutRemoteValuesIsQuiet) {
    const auto dir = FreshDir("services-first");
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    ASSERT_TRUE(StepUntilInitialised(game));
    bool noted = false;
    const json lines = game.Request({{"cmd", "log"}})["lines"];
    for (const json& line : lines) {
        const std::string text = line.value("text", "");
        if (text.find("Remote config") == std::string::npos) continue;
        EXPECT_EQ(line.value("level", ""), "info") << text;
        noted = noted || text.find("no remote values yet") != std::string::npos;
    }
    EXPECT_TRUE(noted) << lines.dump();
    EXPECT_EQ(Settings(game, "AnalyticsSettings")["autoLogSceneBlackList"], json::array());
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}

// An event store that cannot be opened leaves remote configuration and push running.
TEST(ServicesStartEndToEnd, UnusableEventStoreKeepsTheOtherServices) {
    const auto dir = FreshDir("services-store");
    std::filesystem::create_directories(dir / "analytics.sqlite");  // a folder in the way
    std::ofstream(dir / "remote_config.json") << R"({"TestRemoteConfig": {"testValue": 6}})";
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    ASSERT_TRUE(StepUntilInitialised(game));
    EXPECT_EQ(Settings(game, "TestRemoteConfig")["testValue"], 6);
    // The analytics thread reports the store in its own time.
    bool reported = false;
    const auto deadline = std::chrono::steady_clock::now() + kServiceWait;
    while (!reported && std::chrono::steady_clock::now() < deadline) {
        const json lines = game.Request({{"cmd", "log"}})["lines"];
        for (const json& line : lines) {
            const std::string text = line.value("text", "");
            EXPECT_EQ(text.find("Hosted services unavailable"), std::string::npos) << text;
            reported = reported || text.find("events wait in memory") != std::string::npos;
        }
        if (reported) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game.Request({{"cmd", "step"}, {"frames", 1}});
    }
    EXPECT_TRUE(reported);
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}
