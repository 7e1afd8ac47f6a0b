#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

// Editing the local remote-configuration file and posting a "STALE" push changes a
// settings block of the running game.
TEST(RemoteConfigEndToEnd, StalePushAppliesTheEditedLocalFile) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-rc-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    const nlohmann::json read = {{"cmd", "call"},
                                 {"object", "/Ostrel Firebase"},
                                 {"component", "RemoteConfig"},
                                 {"operation", "GetSettingsJson"},
                                 {"args", {"TestRemoteConfig"}}};
    ASSERT_EQ(game.Request({{"cmd", "step"}, {"frames", 60}})["ok"], true);
    // A topic message counts only once this install is subscribed to the topic.
    for (int i = 0; i < 300 && !std::filesystem::exists(dir / "push" / "topics.json"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game.Request({{"cmd", "step"}, {"frames", 1}});
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "push" / "topics.json"));
    auto before = game.Request(read);
    ASSERT_EQ(before["ok"], true) << before.dump();
    EXPECT_EQ(nlohmann::json::parse(before["result"].get<std::string>())["testValue"], 1);

    std::ofstream(dir / "remote_config.json") << R"({"TestRemoteConfig": {"testValue": 5}})";
    std::string push = std::string(SALTMARROW_EXE) + " push --topic PUSH_RC --data CONFIG_STATE=STALE --data-dir " +
                       dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(push.c_str())), 0);

    // The inbox is watched on a service thread: give it real time, and the game frames.
    int value = 1;
    for (int i = 0; i < 50 && value != 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        game.Request({{"cmd", "step"}, {"frames", 15}});
        auto now = game.Request(read);
        value = nlohmann::json::parse(now["result"].get<std::string>()).value("testValue", 0);
    }
    EXPECT_EQ(value, 5);
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
    std::filesystem::remove_all(dir);
}
