/*
 * Runs the analytics client against a real database file and, in the second half, a local HTTP
 * collector. Logged events are checked, queued, written to the file by Flush and sent in batches,
 * after which each is marked uploaded or rejected, or stays pending. The tests read the file
 * through AnalyticsStore and not through the client, so they must call Flush before looking.
 * Uploads run in the background, so their outcome is polled with Eventually. The collector's
 * behaviour is switched through fields shared with its request handler, under a mutex.
 */
#include "engine/core/Debug.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsValidation.h"
#include "ServicesTestSupport.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>

using namespace platform;
using namespace std::chrono_literals;
using services_test::Eventually;

namespace {

// Gives each test a client on its own database file inside the fixture's folder, with intervals
// short enough for flushes, retries and reopening to happen while a test waits.
class AnalyticsTest : public services_test::DataFolderTest {
protected:
    // Leaves the collector address at its default; UploadOptions adds one.
    AnalyticsOptions Options() {
        AnalyticsOptions o;
        o.database = dir / "analytics.sqlite";
        o.flushIntervalSeconds = 0.01;
        o.initialBackoffSeconds = 0.05;
        // Caps the wait between retries, so tests that want three attempts get them quickly.
        o.maxBackoffSeconds = 0.2;
        o.uploadIntervalSeconds = 0.05;
        o.reopenIntervalSeconds = 0.05;
        // Well above the 300 ms that the slow collector takes, so a slow answer is not mistaken
        // for a failed request.
        o.requestTimeoutSeconds = 2;
        return o;
    }
    // Opens the file by its path, so it shows what has really been written and also works once the
    // client is gone.
    std::vector<StoredEvent> Stored() { return AnalyticsStore::ReadAll(dir / "analytics.sqlite"); }
};

TEST_F(AnalyticsTest, EventsAndPropertiesAreStoredDurably) {
    // Declared outside the block so it outlives the first client and can be compared with the next
    // run's session.
    std::string session;
    {
        AnalyticsClient analytics(Options());
        session = analytics.sessionId();
        EXPECT_TRUE(analytics.LogEvent("RemoteConfigThrottled"));
        EXPECT_TRUE(analytics.LogEvent("scene_loaded", "sceneName", "Menu"));
        // Mixes strings, a double whose 0.0 must not turn into an integer 0, and an integer beyond
        // the 32-bit range.
        EXPECT_TRUE(analytics.LogEvent("ad_impression", {{"ad_platform", "ironSource"},
                                                         {"ad_source", "sim"},
                                                         {"value", 0.0},
                                                         {"count", int64_t{9'000'000'000}}}));
        EXPECT_TRUE(analytics.SetUserProperty("custom_first_open_time", "1700000000"));
        EXPECT_TRUE(analytics.SetUserProperty("temporary", "x"));
        // Setting an empty value removes the property: the map read back below holds just the
        // other one.
        EXPECT_TRUE(analytics.SetUserProperty("temporary", ""));
        ASSERT_TRUE(analytics.Flush());
        // Counts the three events; user properties are not part of it.
        EXPECT_EQ(analytics.pendingUploadCount(), 3);
    }
    auto events = Stored();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "RemoteConfigThrottled");
    EXPECT_EQ(events[0].paramsJson, "{}");
    EXPECT_EQ(events[1].paramsJson, R"({"sceneName":"Menu"})");
    EXPECT_EQ(events[2].paramsJson, R"({"ad_platform":"ironSource","ad_source":"sim","value":0.0,"count":9000000000})")
        << "parameters keep their order and kinds";
    EXPECT_EQ(events[2].sessionId, session);
    // Proves the unit is milliseconds: a time in seconds would be a thousand times smaller and
    // fail this bound.
    EXPECT_GT(events[2].timestampMs, 1'600'000'000'000);
    EXPECT_EQ(AnalyticsStore::ReadUserProperties(dir / "analytics.sqlite"),
              (std::map<std::string, std::string>{{"custom_first_open_time", "1700000000"}}));

    // Opens the same file again; its one event is added to the three already there, which makes
    // four.
    AnalyticsClient again(Options());
    EXPECT_NE(again.sessionId(), session) << "a new run is a new session";
    again.LogEvent("second_run");
    ASSERT_TRUE(again.Flush());
    EXPECT_EQ(Stored().size(), 4u);
}

// An event with one bad part is refused as a whole and leaves nothing in the store. The cases sit
// on both sides of each limit: 40 and 41 characters in a name, 25 and 26 parameters, 100 and 101
// characters in a text value.
TEST_F(AnalyticsTest, InvalidEventsAreRejectedWhole) {
    // The two accented letters take two bytes each, so the value is 102 bytes long but 100
    // characters. It passes only if the limit counts characters.
    const std::string name40(40, 'a'), value100 = std::string(98, 'v') + "\xC3\xA9\xC3\xA9";  // 100 characters
    std::vector<AnalyticsParameter> params25, params26;
    // Puts p0 to p24 in the first list and p25 in the second, which then gets the first 25 in
    // front. All 26 names differ, so that list can fail only by its length.
    for (int i = 0; i < 26; ++i) (i < 25 ? params25 : params26).emplace_back("p" + std::to_string(i), i);
    params26.insert(params26.begin(), params25.begin(), params25.end());

    struct Case {
        std::string name;
        std::vector<AnalyticsParameter> params;
        bool valid;
    } cases[] = {
        {name40, {}, true},
        {name40 + "a", {}, false},
        {"", {}, false},
        {"1st_event", {}, false},
        {"bad-name", {}, false},
        {"firebase_thing", {}, false},
        {"ok", params25, true},
        {"ok", params26, false},
        {"ok", {{"text", value100}}, true},
        {"ok", {{"text", value100 + "x"}}, false},
        {"ok", {{"p", 1}, {"p", 2}}, false},
        {"ok", {{"_p", 1}}, false},
        {"ok", {{"ratio", std::nan("")}}, false},
    };
    AnalyticsClient analytics(Options());
    for (const Case& c : cases) {
        // A new capture for each case starts its count at zero: a refused event logs exactly one
        // warning, a valid one none.
        engine::LogCapture log(engine::LogLevel::Warning);
        EXPECT_EQ(analytics.LogEvent(c.name, c.params), c.valid) << c.name << " / " << c.params.size();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.valid ? 0 : 1) << c.name;
    }
    std::string error;
    // Limits for user properties are tighter than for events: 24 characters for the name and 36
    // for the value. These calls test the rule directly, while the reserved prefix below goes
    // through the client.
    EXPECT_TRUE(ValidateUserProperty(std::string(24, 'u'), std::string(36, 'v'), error));
    EXPECT_FALSE(ValidateUserProperty(std::string(25, 'u'), "v", error));
    EXPECT_FALSE(ValidateUserProperty("u", std::string(37, 'v'), error));
    EXPECT_FALSE(analytics.SetUserProperty("google_id", "x"));

    ASSERT_TRUE(analytics.Flush());
    // The three are the 40-character name, the 25 parameters and the 100-character value.
    EXPECT_EQ(Stored().size(), 3u) << "only the valid ones";
}

// Events logged while collection is off are dropped, not held back: after it is switched on again,
// the store holds just the later one.
TEST_F(AnalyticsTest, DisabledCollectionDropsEvents) {
    AnalyticsClient analytics(Options());
    analytics.SetAnalyticsCollectionEnabled(false);
    EXPECT_FALSE(analytics.LogEvent("dropped"));
    EXPECT_FALSE(analytics.SetUserProperty("p", "v"));
    analytics.SetAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(analytics.LogEvent("kept"));
    ASSERT_TRUE(analytics.Flush());
    auto events = Stored();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "kept");
}

// A store that cannot be opened must not lose events or block the caller. They wait in memory,
// still count as pending, and reach the file once the path is free.
TEST_F(AnalyticsTest, UnusableStoreKeepsEventsInMemoryUntilItWorks) {
    std::filesystem::create_directories(dir / "analytics.sqlite");  // a folder in the way
    engine::LogCapture log;
    AnalyticsClient analytics(Options());
    std::string why;
    EXPECT_TRUE(analytics.CheckAvailable(&why)) << "events wait in memory: still usable";
    EXPECT_TRUE(analytics.LogEvent("waiting"));
    EXPECT_TRUE(analytics.Flush()) << "Flush never hangs on a broken store";
    EXPECT_TRUE(log.Contains("events wait in memory", engine::LogLevel::Warning));
    EXPECT_EQ(analytics.pendingUploadCount(), 1);

    std::filesystem::remove_all(dir / "analytics.sqlite");
    // The client tries the file again only at its reopen interval, so a single Flush may come too
    // early; the poll repeats it. Exactly one row also shows that the waiting event was not
    // written twice.
    ASSERT_TRUE(Eventually([&] {
        analytics.Flush();
        return Stored().size() == 1;
    }));
    EXPECT_EQ(Stored()[0].name, "waiting");
}

// A file that is no database is renamed, not deleted, and a new store takes its place under the
// old name, so logging goes on in the same run.
TEST_F(AnalyticsTest, CorruptStoreIsSetAside) {
    { std::ofstream(dir / "analytics.sqlite") << "not a database at all"; }
    engine::LogCapture log;
    AnalyticsClient analytics(Options());
    analytics.LogEvent("fresh");
    ASSERT_TRUE(analytics.Flush());
    EXPECT_TRUE(log.Contains("corrupt", engine::LogLevel::Warning));
    EXPECT_EQ(Stored().size(), 1u);
    int asideFiles = 0;
    // A position of 0 means the name begins with this prefix; each match adds 1.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        asideFiles += e.path().filename().string().find("analytics.sqlite.corrupt-") == 0;
    EXPECT_EQ(asideFiles, 1);
}

// Adds a collector whose answer the tests can change while a client runs. The handler works on the
// server's thread, so the tests hold the mutex to change its settings or read the batches.
class AnalyticsUploadTest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        // The mode is looked at before the status, so the status field matters only while the mode
        // is "up". A batch is recorded only when it is accepted, which makes the recorded batches
        // a list of successful deliveries.
        server.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            if (mode == "down") {
                res.status = 503;
                return;
            }
            if (mode == "refuse") {
                res.status = 400;
                return;
            }
            if (status != 200) {
                res.status = status;
                return;
            }
            // Sleeps with the mutex held, so EventsReceived and other requests wait until this
            // batch has been recorded.
            if (slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
            auto body = nlohmann::json::parse(req.body);
            batches.push_back(body);
            res.set_content("{}", "application/json");
        });
        // Started after the handler is registered, so the first request already finds it.
        server.Start();
    }
    AnalyticsOptions UploadOptions() {
        AnalyticsOptions o = Options();
        o.collectorUrl = server.url("/collect");
        o.batchSize = 2;
        return o;
    }
    // Takes the mutex itself, and std::mutex is not recursive: never call this while holding the
    // lock.
    size_t EventsReceived() {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const auto& b : batches) n += b["events"].size();
        return n;
    }

    services_test::LocalServer server;
    std::mutex mutex;
    std::string mode = "up";
    int status = 200;  // any other: answered with that status
    int slowMs = 0;    // how long an accepted batch takes
    std::vector<nlohmann::json> batches;
};

TEST_F(AnalyticsUploadTest, UploadsInBatchesAndMarksAccepted) {
    AnalyticsClient analytics(UploadOptions());
    analytics.SetUserProperty("custom_first_open_time", "1700000000");
    for (int i = 0; i < 5; ++i) analytics.LogEvent("level_start", "level_name", "Mission" + std::to_string(i));
    analytics.Flush();
    analytics.UploadNow();
    ASSERT_TRUE(Eventually([&] { return analytics.pendingUploadCount() == 0; }));
    EXPECT_EQ(EventsReceived(), 5u);
    std::lock_guard lock(mutex);
    // Five events at two per batch need at least three batches (2 + 2 + 1). More are allowed,
    // since a timed upload may send a batch that is not full.
    ASSERT_GE(batches.size(), 3u);
    for (const auto& b : batches) EXPECT_LE(b["events"].size(), 2u);
    const auto& first = batches[0];
    EXPECT_EQ(first["user_properties"]["custom_first_open_time"], "1700000000");
    EXPECT_EQ(first["events"][0]["name"], "level_start");
    EXPECT_EQ(first["events"][0]["params"]["level_name"], "Mission0");
    EXPECT_EQ(first["app_instance_id"].get<std::string>().size(), 32u);
    for (const auto& e : Stored()) EXPECT_EQ(e.state, StoredEvent::Uploaded);
}

// The collector is down before the client exists, so no event can slip through early. A 503 leaves
// both events pending, and they arrive later without any UploadNow, by the client's own retries.
TEST_F(AnalyticsUploadTest, EventsWaitWhileTheCollectorIsDown) {
    {
        std::lock_guard lock(mutex);
        mode = "down";
    }
    engine::LogCapture log;
    AnalyticsClient analytics(UploadOptions());
    analytics.LogEvent("one");
    analytics.LogEvent("two");
    analytics.Flush();
    ASSERT_TRUE(Eventually([&] { return analytics.uploadAttempts() >= 3; })) << "retried with back-off";
    EXPECT_EQ(analytics.pendingUploadCount(), 2);
    EXPECT_EQ(EventsReceived(), 0u);
    EXPECT_TRUE(log.Contains("upload failed", engine::LogLevel::Warning));
    {
        std::lock_guard lock(mutex);
        mode = "up";
    }
    ASSERT_TRUE(Eventually([&] { return analytics.pendingUploadCount() == 0; }));
    EXPECT_EQ(EventsReceived(), 2u);
}

// Closing the client with an unsent event must neither lose it nor mark it as handled: it is still
// pending on disk, ready for a later run.
TEST_F(AnalyticsUploadTest, EventsSurviveARestartWithoutCollector) {
    server.Stop();
    {
        AnalyticsClient analytics(UploadOptions());
        analytics.LogEvent("offline");
        analytics.Flush();
    }
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].state, StoredEvent::Pending);
}

TEST_F(AnalyticsUploadTest, RefusedBatchesAreMarkedAndDoNotBlockOthers) {
    {
        std::lock_guard lock(mutex);
        mode = "refuse";
    }
    AnalyticsClient analytics(UploadOptions());
    analytics.LogEvent("refused");
    analytics.Flush();
    analytics.UploadNow();
    // Rejected events no longer count as pending, so zero here does not mean delivered. The row
    // stays in the store with its own state.
    ASSERT_TRUE(Eventually([&] { return analytics.pendingUploadCount() == 0; }));
    EXPECT_EQ(Stored()[0].state, StoredEvent::Rejected);
    {
        std::lock_guard lock(mutex);
        mode = "up";
    }
    analytics.LogEvent("accepted");
    analytics.Flush();
    analytics.UploadNow();
    ASSERT_TRUE(Eventually([&] { return EventsReceived() == 1; }));
}

// A collector that is unavailable to us (misconfigured address, lost rights, gone) is
// waited for like an outage; only a batch refused for its content is set aside.
TEST_F(AnalyticsUploadTest, OnlyContentRefusalsRejectAndOnlyThatBatch) {
    struct Case {
        int status;
        bool rejects;
    };
    // Of these codes, only 400, 413 and 422 blame the batch itself; the others, 4xx ones included,
    // leave it waiting for another try.
    for (const Case c : {Case{401, false}, Case{403, false}, Case{404, false}, Case{410, false}, Case{418, false},
                         Case{500, false}, Case{400, true}, Case{413, true}, Case{422, true}}) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(AnalyticsClient::RefusesContent(c.status), c.rejects);
    }

    {
        std::lock_guard lock(mutex);
        status = 404;
    }
    AnalyticsClient analytics(UploadOptions());
    for (int i = 0; i < 6; ++i) analytics.LogEvent("waiting");
    analytics.Flush();
    ASSERT_TRUE(Eventually([&] { return analytics.uploadAttempts() >= 3; })) << "retried with back-off";
    for (const auto& e : Stored()) EXPECT_EQ(e.state, StoredEvent::Pending) << "the backlog is never rejected";
    {
        std::lock_guard lock(mutex);
        status = 200;
    }
    ASSERT_TRUE(Eventually([&] { return analytics.pendingUploadCount() == 0; }));
    EXPECT_EQ(EventsReceived(), 6u);

    // 422 for one batch: that batch is set aside, the next goes through.
    {
        std::lock_guard lock(mutex);
        status = 422;
    }
    // Two events, the batch size, so both fit into one refused batch.
    analytics.LogEvent("refused");
    analytics.LogEvent("refused");
    analytics.Flush();
    analytics.UploadNow();
    ASSERT_TRUE(Eventually([&] { return analytics.pendingUploadCount() == 0; }));
    {
        std::lock_guard lock(mutex);
        status = 200;
    }
    analytics.LogEvent("after");
    analytics.Flush();
    analytics.UploadNow();
    // The six that waited plus this one make seven; the two refused events are not sent again.
    ASSERT_TRUE(Eventually([&] { return EventsReceived() == 7u; }));
    int rejected = 0;
    for (const auto& e : Stored()) rejected += e.state == StoredEvent::Rejected;
    EXPECT_EQ(rejected, 2);
}

// A slow collector gets every event once: no batch goes again while its request runs,
// and every event has a stable id made of the app instance and its number.
TEST_F(AnalyticsUploadTest, SlowCollectorGetsEachEventOnceWithAStableId) {
    {
        std::lock_guard lock(mutex);
        // Six times the 50 ms upload interval, so timed uploads come due while a request is still
        // running.
        slowMs = 300;
    }
    AnalyticsClient analytics(UploadOptions());
    for (int i = 0; i < 7; ++i) {
        analytics.LogEvent("slow", "n", int64_t{i});
        analytics.Flush();
        analytics.UploadNow();
    }
    // Ten more requests to upload, pressed on a client that may be busy, to provoke a second
    // sending of the same batch.
    for (int i = 0; i < 10; ++i) analytics.UploadNow();
    // Even if each event went alone, the sleeps would add up to 7 × 300 ms = 2.1 s, hence the
    // explicit limit.
    ASSERT_TRUE(Eventually([&] { return analytics.pendingUploadCount() == 0; }, 15));
    std::lock_guard lock(mutex);
    std::set<std::string> ids;
    size_t events = 0;
    for (const auto& b : batches)
        for (const auto& e : b["events"]) {
            ++events;
            const std::string id = e["event_id"];
            EXPECT_EQ(id, b["app_instance_id"].get<std::string>() + "-" + std::to_string(e["id"].get<int64_t>()));
            ids.insert(id);
        }
    // Both counts are needed: seven in total rules out repeats, and seven different ids rules out
    // two events sharing one.
    EXPECT_EQ(events, 7u);
    EXPECT_EQ(ids.size(), 7u);
}

}  // namespace
