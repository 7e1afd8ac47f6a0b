// The running game's analytics upload against a local collector that first answers
// 404 (a misconfigured address is being fixed): the events wait and arrive later,
// each once, with a stable id.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

using nlohmann::json;

TEST(AnalyticsUploadEndToEnd, CollectorNotFoundAtFirstLosesNothing) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-upload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "services.json") << R"({"analytics": {"uploadIntervalSeconds": 0.2}})";
    // Something new to activate, so the automatic device analytics log their events.
    std::ofstream(dir / "remote_config.json") << R"({"GpgSettings": {"gpg_enabled": false}})";

    std::mutex mutex;
    int requests = 0;
    std::vector<json> received;
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    server.Post("/collect", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        if (++requests == 1) {
            response.status = 404;
            return;
        }
        const json batch = json::parse(request.body);
        for (const json& e : batch["events"]) received.push_back(e);
        response.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const std::string collector = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    ::setenv("SALTMARROW_ANALYTICS_COLLECTOR", collector.c_str(), 1);
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    ::unsetenv("SALTMARROW_ANALYTICS_COLLECTOR");
    const auto received_count = [&] {
        std::lock_guard lock(mutex);
        return received.size();
    };
    // The device information is a handful of events; the first answer was 404.
    bool refused = false;
    for (int i = 0; i < 1500 && (received_count() < 3 || requests < 2); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        game.Request({{"cmd", "step"}, {"frames", 1}});
        const json lines = game.Request({{"cmd", "log"}})["lines"];
        for (const json& line : lines) refused = refused || line.value("text", "").find("refused") != std::string::npos;
    }
    EXPECT_FALSE(refused) << "no batch is set aside for a 404";
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
    server.stop();
    serving.join();

    std::lock_guard lock(mutex);
    EXPECT_GE(requests, 2);
    ASSERT_GE(received.size(), 3u) << "the events waited for the collector";
    // The game's own events (scene changes) travel with the device information.
    std::set<std::string> ids;
    size_t deviceEvents = 0;
    for (const json& e : received) {
        if (e["name"] == "scene_loaded") continue;
        EXPECT_EQ(e["name"], "device_info");
        ++deviceEvents;
        ids.insert(e.value("event_id", ""));
    }
    EXPECT_GE(deviceEvents, 1u);
    EXPECT_EQ(ids.size(), deviceEvents) << "each event once, with its own id";
    EXPECT_EQ(ids.count(""), 0u);
    std::filesystem::remove_all(dir);
}
