// A "STALE" push already waiting in the inbox at start-up arrives while the first
// fetch runs (a slow configuration server keeps it running); the game must still come
// up with the remote values, set up once.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

using nlohmann::json;

// Runs a local HTTP server whose slow answer holds the first fetch open, and counts how often it
// is asked. One game run, without the server's address, leaves the topic subscription on disk. The
// push is posted while no game runs, so the second run, given the address, finds it waiting. The
// test then expects the server's value, one completion event and one request.
TEST(RemoteConfigStartupEndToEnd, StalePushDuringTheFirstFetchDoesNotSpoilIt) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-stale-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Raised on the server's thread and read on the test's, hence atomic.
    std::atomic<int> requests{0};
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    server.Get("/config.json", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // long enough for the push to arrive
        response.set_content(R"({"TestRemoteConfig": {"testValue": 9}})", "application/json");
    });
    // Any free port will do, so parallel runs don't collide. Binding here, before the thread
    // starts, makes the port known for the address below.
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until the server is stopped, so it needs its own thread.
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/config.json";

    const json initialised = {
        {"cmd", "get"}, {"object", "/Ostrel Firebase"}, {"component", "RemoteConfig"}, {"field", "isInitialized"}};
    // Up to 500 rounds, each sleeping 10 ms before two frames, so at least five seconds pass
    // before giving up. The sleep gives the service threads real time, which frames alone would
    // not. The last check counts what the final step brought about.
    const auto runUntil = [](GameProcess& game, const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            game.Request({{"cmd", "step"}, {"frames", 2}});
        }
        return done();
    };
    {
        // A first start subscribes this install to the configuration topic.
        GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
        ASSERT_TRUE(runUntil(game, [&] { return std::filesystem::exists(dir / "push" / "topics.json"); }));
        game.Request({{"cmd", "quit"}});
        EXPECT_EQ(game.Finish(), 0);
    }
    const std::string push = std::string(SALTMARROW_EXE) + " push --topic PUSH_RC --data CONFIG_STATE=STALE --data-dir " +
                             dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(push.c_str())), 0);

    ::setenv("SALTMARROW_REMOTE_CONFIG_URL", url.c_str(), 1);
    // The address is in the environment only around this launch, so processes started earlier or
    // later don't inherit it.
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    ::unsetenv("SALTMARROW_REMOTE_CONFIG_URL");
    // Listening begins before any frame is stepped, so raises during the steps below are counted.
    ASSERT_EQ(game.Request({{"cmd", "sdk.listen"}, {"event", "OnRemoteConfigFechComplete"}})["ok"], true);
    EXPECT_TRUE(runUntil(game, [&] {
        // Both conditions are needed: the values could be in place while the push still lies in
        // the inbox.
        return game.Request(initialised)["value"] == true && std::filesystem::is_empty(dir / "push" / "inbox");
    }));
    // A further 60 frames give a second completion event or request the chance to show up before
    // they are counted.
    game.Request({{"cmd", "step"}, {"frames", 60}});
    const json value = game.Request({{"cmd", "call"},
                                     {"object", "/Ostrel Firebase"},
                                     {"component", "RemoteConfig"},
                                     {"operation", "GetSettingsJson"},
                                     {"args", {"TestRemoteConfig"}}});
    EXPECT_EQ(json::parse(value["result"].get<std::string>()).value("testValue", 0), 9);
    EXPECT_EQ(game.Request({{"cmd", "sdk.heard"}, {"event", "OnRemoteConfigFechComplete"}})["raises"].size(), 1u);
    EXPECT_EQ(requests.load(), 1) << "the push came within the first fetch's 15 minutes";
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    // Stopping makes the listening call return; a join before it would wait forever.
    server.stop();
    serving.join();
    std::filesystem::remove_all(dir);
}
