#include "tests/support/Eventually.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Editing the local remote-configuration file and posting a "STALE" push changes a
// settings block of the running game.
TEST(RemoteConfigEndToEnd, StalePushAppliesTheEditedLocalFile) {
    testsupport::TempFolder folder("saltmarrow-e2e-rc");
    const std::filesystem::path dir = folder.path();
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    const nlohmann::json read = {{"cmd", "call"},
                                 {"object", "/Ostrel Firebase"},
                                 {"component", "RemoteConfig"},
                                 {"operation", "GetSettingsJson"},
                                 {"args", {"TestRemoteConfig"}}};
    // The first fetch runs on a service thread: the edit must come after it is done,
    // and a topic message counts only once this install follows the topic.
    const nlohmann::json initialised = {
        {"cmd", "get"}, {"object", "/Ostrel Firebase"}, {"component", "RemoteConfig"}, {"field", "isInitialized"}};
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            game.Request({{"cmd", "step"}, {"frames", 6}});
            return game.Request(initialised)["value"] == true &&
                   std::filesystem::exists(dir / "push" / "topics.json");
        },
        testsupport::kGenerousLimit, std::chrono::milliseconds(10)));
    auto before = game.Request(read);
    ASSERT_EQ(before["ok"], true) << before.dump();
    EXPECT_EQ(nlohmann::json::parse(before["result"].get<std::string>())["testValue"], 1);

    std::ofstream(dir / "remote_config.json") << R"({"TestRemoteConfig": {"testValue": 5}})";
    std::string push = std::string(SALTMARROW_EXE) + " push --topic PUSH_RC --data CONFIG_STATE=STALE --data-dir " +
                       dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(push.c_str())), 0);

    // The inbox is watched on a service thread: wait for the new value, running game frames.
    int value = 1;
    testsupport::Eventually(
        [&] {
            game.Request({{"cmd", "step"}, {"frames", 15}});
            auto now = game.Request(read);
            value = nlohmann::json::parse(now["result"].get<std::string>()).value("testValue", 0);
            return value == 5;
        },
        testsupport::kGenerousLimit, std::chrono::milliseconds(20));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}
