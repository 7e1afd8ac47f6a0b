/*
 * Follows one run from the fetched configuration through logging to the upload of events, over
 * real HTTP on the local machine. The test thread moves frames while server threads answer:
 * /config returns a fixed document, and /collect notes the event names it gets or refuses them
 * while collectorUp is false. The test thread and the handlers share collectorUp and received,
 * both guarded by the mutex. The test takes the collector down and up again to see that an event
 * logged meanwhile is kept and delivered later.
 */
#include "ServicesFixture.h"

#include "platform/remoteconfig/HttpConfigBackend.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>

namespace services_sdk_test {
namespace {

// One local server plays the remote-configuration host and the analytics collector.
class EndToEndTest : public ServicesFixture {
protected:
    // The handlers are registered and the port bound before the thread starts, and the loop at the
    // end waits until the server runs, so Url is usable when a test begins.
    void SetUp() override {
        ServicesFixture::SetUp();
        server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("ETag", "\"1\"");
            res.set_content(R"({"TestRemoteConfig": {"testValue": 42}, "AnalyticsSettings": {"advertising": false}})",
                            "application/json");
        });
        server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // Refused before the body is read, so nothing is noted during an outage and the name
            // can reach the list only by a later upload.
            if (!collectorUp) {
                res.status = 503;
                return;
            }
            const auto body = nlohmann::json::parse(req.body);
            for (const auto& e : body["events"]) received.push_back(e["name"].get<std::string>());
            res.set_content("{}", "application/json");
        });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The server goes first, since its handlers use this object's members; the base class then
    // takes down the clients.
    void TearDown() override {
        server.stop();
        thread.join();
        ServicesFixture::TearDown();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    bool Received(const std::string& name) {
        std::lock_guard lock(mutex);
        return std::find(received.begin(), received.end(), name) != received.end();
    }

    // Text for a failed wait: each stored event as name/state, then the names received. The lock
    // is taken only after StoredEvents has returned, so the flush does not hold up the collector's
    // handler.
    std::string Dump() {
        std::string out;
        for (auto& e : StoredEvents()) out += e.name + "/" + std::to_string(e.state) + " ";
        std::lock_guard lock(mutex);
        out += "| received:";
        for (auto& r : received) out += " " + r;
        return out;
    }
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    bool collectorUp = true;
    std::vector<std::string> received;
};

TEST_F(EndToEndTest, FetchesAppliesLogsAndUploadsThroughOutages) {
    platform::HttpConfigBackend::Options options;
    options.url = Url("/config");
    MakeServices(std::make_unique<platform::HttpConfigBackend>(options), Url("/collect"));

    StartServices();
    ASSERT_TRUE(ABTest::TestRemoteConfig::instance);
    EXPECT_EQ(ABTest::TestRemoteConfig::instance->testValue, 42);
    ASSERT_TRUE(Ostrel::Fire::AnalyticsSettings::instance);
    EXPECT_FALSE(Ostrel::Fire::AnalyticsSettings::instance->advertising);

    Analytics::LogEvent("scene_loaded", "sceneName", "Game");
    ASSERT_TRUE(RunUntil([&] { return Received("scene_loaded"); })) << analyticsClient->uploadAttempts() << " attempts, "
                                                                       << analyticsClient->pendingUploadCount() << " pending, " << Dump();

    {
        // Taken under the handler's own lock, so a request already being noted finishes first and
        // each later one gets the 503.
        std::lock_guard lock(mutex);
        collectorUp = false;
    }
    Analytics::LogEvent("while_down");
    // 100 frames sleep at least 100 × 300 µs = 30 ms, longer than the fixture's upload interval of
    // 20 ms, so an upload falls due during the outage.
    RunFrames(100);
    EXPECT_FALSE(Received("while_down"));
    EXPECT_GE(analyticsClient->pendingUploadCount(), 1) << "kept in the store";
    {
        std::lock_guard lock(mutex);
        collectorUp = true;
    }
    ASSERT_TRUE(RunUntil([&] { return Received("while_down"); }));
    // The collector notes the name before the client has its answer, so the pending count may
    // reach 0 a little later.
    EXPECT_TRUE(RunUntil([&] { return analyticsClient->pendingUploadCount() == 0; }));
}

}  // namespace
}  // namespace services_sdk_test
