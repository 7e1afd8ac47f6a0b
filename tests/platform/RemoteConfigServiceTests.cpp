/*
 * Tests how remote values are fetched, activated and read, first from a local file and then over
 * HTTP from a server inside the test process. Data moves in two steps: a fetch brings a document
 * in, and only Activate makes its values visible to GetValue. The fixtures' clients read their
 * time from nowMs, so cache expiry and throttle windows pass by adding milliseconds, without
 * waiting. An expiration of 0s gets past the cache, but not past a throttle window.
 */
#include "engine/core/Debug.h"
#include "platform/remoteconfig/HttpConfigBackend.h"
#include "platform/remoteconfig/LocalFileConfigBackend.h"
#include "platform/remoteconfig/RemoteConfigClient.h"
#include "ServicesTestSupport.h"

#include <atomic>
#include <fstream>

using namespace platform;
using namespace std::chrono_literals;

namespace {

constexpr auto kCacheExpiration = std::chrono::seconds(900);

// Runs fetch (and optionally activate) to completion and gives the results.
struct Sync {
    // Returns when the fetch has finished, whether it succeeded or not: the callback carries no
    // result, so tests read the outcome from info().
    static void Fetch(RemoteConfigClient& client, std::chrono::seconds expiration = kCacheExpiration) {
        std::atomic<bool> done{false};
        client.FetchAsync(expiration, [&] { done = true; });
        ASSERT_TRUE(services_test::Eventually([&] { return done.load(); }));
    }
    static bool Activate(RemoteConfigClient& client) {
        std::atomic<int> result{-1};
        client.ActivateAsync([&](bool activated) { result = activated ? 1 : 0; });
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return void and this
        // function returns bool. After a timeout result is still -1, which reads as not activated.
        EXPECT_TRUE(services_test::Eventually([&] { return result.load() >= 0; }));
        return result == 1;
    }
};

class RemoteConfigFileTest : public services_test::DataFolderTest {
protected:
    void SetUp() override {
        // The base fixture has to run first, since the file path is built from dir.
        DataFolderTest::SetUp();
        file = dir / "remote_config.json";
        client = std::make_unique<RemoteConfigClient>(std::make_unique<LocalFileConfigBackend>(file),
                                                      [this] { return nowMs.load(); });
    }
    // Opening the stream truncates the file, so each call replaces the whole document. The
    // temporary closes it before the next statement.
    void Write(const std::string& text) { std::ofstream(file) << text; }

    std::filesystem::path file;
    // Declared before client and therefore destroyed after it, so the clock callback has a valid
    // value to read for as long as the client lives. Atomic, because the client may ask for the
    // time from another thread.
    std::atomic<int64_t> nowMs{1'700'000'000'000};
    std::unique_ptr<RemoteConfigClient> client;
};

TEST_F(RemoteConfigFileTest, FetchActivateAndRead) {
    Write(R"({"TestRemoteConfig": {"testValue": 5}, "maximum_level_to_analyze": 10, "flag": true,
              "name": "skull", "nothing": null})");
    EXPECT_EQ(client->GetValue("name").source, ValueSource::StaticValue) << "nothing active before activation";
    Sync::Fetch(*client);
    EXPECT_EQ(client->info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(client->info().fetchTimeMs, nowMs.load());
    EXPECT_EQ(client->GetValue("name").text, "") << "fetched but not active yet";
    EXPECT_TRUE(Sync::Activate(*client));
    EXPECT_FALSE(Sync::Activate(*client)) << "nothing new the second time";

    // An object value is returned as compact JSON text, without the blank after the colon.
    EXPECT_EQ(client->GetValue("TestRemoteConfig").text, R"({"testValue":5})");
    EXPECT_EQ(client->GetValue("maximum_level_to_analyze").LongValue(), 10);
    EXPECT_TRUE(client->GetValue("flag").BooleanValue());
    EXPECT_EQ(client->GetValue("name").source, ValueSource::RemoteValue);
    // A null entry counts as missing: it falls back to the static empty value, and reading that as
    // a number throws because there are no digits.
    ConfigValue missing = client->GetValue("nothing");
    EXPECT_EQ(missing.source, ValueSource::StaticValue);
    EXPECT_EQ(missing.text, "");
    EXPECT_THROW(missing.LongValue(), std::invalid_argument);

    // Defaults set after activation apply at once, but only to keys that have no active remote
    // value.
    client->SetDefaults({{"fallback", "7"}, {"name", "ignored"}});
    EXPECT_EQ(client->GetValue("fallback").source, ValueSource::DefaultValue);
    EXPECT_EQ(client->GetValue("name").text, "skull") << "an active value beats a default";
}

TEST_F(RemoteConfigFileTest, CacheExpirationAndNothingNew) {
    Write(R"({"a": "1"})");
    Sync::Fetch(*client);
    EXPECT_TRUE(Sync::Activate(*client));
    EXPECT_EQ(client->backendFetchCount(), 1);

    // 10 minutes are 600 s, less than the 900 s expiration. The fetch still reports success, but
    // the backend count stays at 1 and the edit below goes unseen.
    nowMs += 10 * 60 * 1000;  // 10 minutes: served from the last fetch
    Write(R"({"a": "2"})");
    Sync::Fetch(*client);
    EXPECT_EQ(client->backendFetchCount(), 1);
    EXPECT_EQ(client->info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_FALSE(Sync::Activate(*client));

    // Age is measured from the last real fetch: 10 + 6 = 16 minutes, or 960 s, is past 900 s. Had
    // the cached answer restarted the clock, only 6 minutes would have passed and the backend
    // would not be asked.
    nowMs += 6 * 60 * 1000;  // 16 minutes: asks again and finds the edit
    Sync::Fetch(*client);
    EXPECT_EQ(client->backendFetchCount(), 2);
    EXPECT_TRUE(Sync::Activate(*client));
    EXPECT_EQ(client->GetValue("a").text, "2");

    nowMs += 16 * 60 * 1000;  // unchanged file: a successful fetch with nothing new
    Sync::Fetch(*client);
    EXPECT_EQ(client->backendFetchCount(), 3);
    EXPECT_EQ(client->info().lastFetchStatus, LastFetchStatus::Success);
    // The fetch time moves forward even though the document was the same, so the cache period
    // starts again.
    EXPECT_EQ(client->info().fetchTimeMs, nowMs.load());
    EXPECT_FALSE(Sync::Activate(*client));
}

TEST_F(RemoteConfigFileTest, BadFilesFailAndKeepActiveValues) {
    engine::LogCapture log;
    Sync::Fetch(*client);  // no file yet
    EXPECT_EQ(client->info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(client->info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_NE(client->info().failureMessage.find("remote_config.json"), std::string::npos);
    // No file is the usual first state: noted, not warned about.
    EXPECT_TRUE(log.Contains("no remote values yet", engine::LogLevel::Info));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    Write(R"({"a": "1"})");
    // The clock stands still in this test, so the expiration of 0s is what sends each fetch to the
    // file.
    Sync::Fetch(*client, 0s);
    EXPECT_TRUE(Sync::Activate(*client));
    // One truncated object and two valid JSON documents whose top level is not an object. All must
    // fail, and the value activated before them must stay readable.
    for (const char* bad : {"{\"a\": ", "[1, 2]", "\"text\""}) {
        Write(bad);
        Sync::Fetch(*client, 0s);
        EXPECT_EQ(client->info().lastFetchStatus, LastFetchStatus::Failure) << bad;
        EXPECT_FALSE(Sync::Activate(*client)) << bad;
        EXPECT_EQ(client->GetValue("a").text, "1") << bad;
    }
    EXPECT_TRUE(log.Contains("fetch failed", engine::LogLevel::Warning));
}

TEST(ConfigValueTest, ReadsTextAsNumbersAndFlags) {
    // An empty expected value means the text is not accepted as an integer. Blanks around the
    // number and a plus sign are allowed, but other trailing text is not. INT64_MAX is the last
    // value that fits; the row of nines is beyond it.
    struct LongCase {
        const char* text;
        std::optional<int64_t> expected;
    } longs[] = {{"10", 10}, {" -42 ", -42}, {"+7", 7}, {"9223372036854775807", INT64_MAX},
                 {"", {}},   {"x", {}},      {"1.5", {}}, {"10 apples", {}}, {"99999999999999999999", {}}};
    for (const auto& c : longs) EXPECT_EQ((ConfigValue{c.text}.TryLongValue()), c.expected) << '"' << c.text << '"';
    // LongValue tells the two failures apart, out_of_range here and invalid_argument for text that
    // is no number, where TryLongValue gives an empty result for both.
    EXPECT_THROW(ConfigValue{"99999999999999999999"}.LongValue(), std::out_of_range);
    for (const char* yes : {"1", "true", "TRUE", "t", "yes", "Y", "on"}) EXPECT_TRUE(ConfigValue{yes}.BooleanValue()) << yes;
    // Empty or unknown words read as false and do not throw, unlike the numeric readers.
    for (const char* no : {"0", "false", "", "off", "maybe"}) EXPECT_FALSE(ConfigValue{no}.BooleanValue()) << no;
    EXPECT_DOUBLE_EQ(ConfigValue{"2.5"}.DoubleValue(), 2.5);
    // The standard library's parsers accept "nan", so a reader built on them needs a check of its
    // own to refuse it.
    EXPECT_THROW(ConfigValue{"nan"}.DoubleValue(), std::invalid_argument);
}

class RemoteConfigHttpTest : public ::testing::Test {
protected:
    // Sets up one route for each server behaviour before the server starts. The handlers run on
    // the server's threads, which is why the counters and switches they share with the tests are
    // atomic.
    void SetUp() override {
        auto& s = server.server();
        s.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            // Answers 304 without a body only if the client sends back the first ETag and the
            // content has not changed. After a change the same header gets the full new document
            // under a new tag.
            if (req.get_header_value("If-None-Match") == "\"rev1\"" && !changed) {
                ++conditionalHits;
                res.status = 304;
                return;
            }
            res.set_header("ETag", changed ? "\"rev2\"" : "\"rev1\"");
            res.set_content(changed ? R"({"entries": {"k": "new"}})" : R"({"entries": {"k": "old"}})",
                            "application/json");
        });
        s.Get("/throttle", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        s.Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = 503;
            res.set_header("Retry-After", "30");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Inputs that once broke the client: a nesting that overflowed the stack, a
        // number beyond a double, a wait that overflowed the throttle arithmetic.
        s.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            // The brackets are balanced, so the text is well-formed JSON and only its depth of
            // 100,000 arrays is extreme.
            res.set_content("{\"entries\": {\"k\": " + std::string(100000, '[') + std::string(100000, ']') + "}}",
                            "application/json");
        });
        s.Get("/overflow", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"entries": {"k": 1e400}})", "application/json");
        });
        s.Get("/forever", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = 429;
            res.set_header("Retry-After", "9223372036854775807");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back for about 2 s, 200 steps of 10 ms, unless released is set; the
            // short steps let it notice that quickly.
            for (int i = 0; i < 200 && !released; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("{}", "application/json");
        });
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // The string value alone has the maximum size, so the key and punctuation around it
            // push the document over the limit.
            res.set_content("{\"k\": \"" + std::string(kMaxConfigDocumentBytes, 'x') + "\"}", "application/json");
        });
        server.Start();
    }
    void TearDown() override {
        // Set before Stop, so that a /slow handler still in its loop can finish early and not hold
        // up the shutdown.
        released = true;
        server.Stop();
    }
    // The client's clock captures the fixture, so a returned client must not outlive the test.
    std::unique_ptr<RemoteConfigClient> Client(const std::string& path, double timeout = 5) {
        HttpConfigBackend::Options o;
        o.url = server.url(path);
        o.timeoutSeconds = timeout;
        return std::make_unique<RemoteConfigClient>(std::make_unique<HttpConfigBackend>(o),
                                                    [this] { return nowMs.load(); });
    }

    services_test::LocalServer server;
    std::atomic<int> requests{0}, conditionalHits{0};
    std::atomic<bool> changed{false}, released{false};
    std::atomic<int64_t> nowMs{1'700'000'000'000};
};

TEST_F(RemoteConfigHttpTest, ConditionalFetchesAndChanges) {
    auto client = Client("/config");
    Sync::Fetch(*client);
    EXPECT_TRUE(Sync::Activate(*client));
    EXPECT_EQ(client->GetValue("k").text, "old");

    Sync::Fetch(*client, 0s);
    // A hit here proves that the client kept the ETag of its first answer and sent it back.
    EXPECT_EQ(conditionalHits, 1);
    EXPECT_EQ(client->info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_FALSE(Sync::Activate(*client)) << "304: nothing new";

    changed = true;
    // The client still offers the first tag, but the server now has newer content, so a full
    // document arrives.
    Sync::Fetch(*client, 0s);
    EXPECT_TRUE(Sync::Activate(*client));
    EXPECT_EQ(client->GetValue("k").text, "new");
}

TEST_F(RemoteConfigHttpTest, ThrottlingIsReportedAndRespected) {
    for (const char* path : {"/throttle", "/busy"}) {
        // The counter is shared by both routes, so it starts again for each path.
        requests = 0;
        auto client = Client(path);
        Sync::Fetch(*client);
        ConfigInfo info = client->info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << path;
        EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled) << path;
        EXPECT_GT(info.throttledEndTimeMs, nowMs.load()) << path;
        // 0 means that no fetch has succeeded yet; a throttled attempt does not count as one.
        EXPECT_EQ(info.fetchTimeMs, 0) << path;
        Sync::Fetch(*client, 0s);  // still inside the throttle window: not sent
        EXPECT_EQ(requests, 1) << path;
        EXPECT_EQ(client->info().lastFetchFailureReason, FetchFailureReason::Throttled) << path;
        // 121 s is just past the longer of the two waits, 120 s for /throttle and 30 s for /busy,
        // so the next fetch is sent on either path.
        nowMs += 121 * 1000;
        Sync::Fetch(*client, 0s);
        EXPECT_EQ(requests, 2) << path;
    }
}

TEST_F(RemoteConfigHttpTest, HostileDocumentsAreFailedFetchesWithOneLine) {
    for (const char* path : {"/deep", "/overflow"}) {
        engine::LogCapture log;
        auto client = Client(path);
        Sync::Fetch(*client);
        EXPECT_EQ(client->info().lastFetchStatus, LastFetchStatus::Failure) << path;
        EXPECT_EQ(client->info().lastFetchFailureReason, FetchFailureReason::Error) << path;
        // Exactly one warning per failed fetch, so a bad document cannot fill the log.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << path;
        EXPECT_FALSE(Sync::Activate(*client));
    }
}

TEST_F(RemoteConfigHttpTest, AnEndlessRetryAfterIsCappedAtADay) {
    auto client = Client("/forever");
    Sync::Fetch(*client);
    const ConfigInfo info = client->info();
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The server asks for INT64_MAX seconds; the window is cut to 24 * 3600 * 1000 = 86,400,000 ms
    // from the current clock value.
    EXPECT_EQ(info.throttledEndTimeMs, nowMs.load() + 24 * 3600 * 1000LL);
}

TEST_F(RemoteConfigHttpTest, ServerFailuresAreErrors) {
    engine::LogCapture log;
    // Each case names a piece of text that the failure message must contain, so the causes stay
    // distinguishable. Only /slow gets a short timeout: 0.3 s runs out well before the server's 2
    // s delay.
    struct Case {
        std::string url;
        const char* fragment;
        double timeout;
    } cases[] = {
        {server.url("/broken"), "500", 10},
        {server.url("/slow"), "timeout", 0.3},
        {server.url("/huge"), "larger than", 10},
        {"http://127.0.0.1:1/config", "connect", 10},
    };
    for (const auto& c : cases) {
        HttpConfigBackend::Options o;
        o.url = c.url;
        o.timeoutSeconds = c.timeout;
        // Built without a clock function, since nothing here depends on moving time.
        RemoteConfigClient client(std::make_unique<HttpConfigBackend>(o));
        Sync::Fetch(client);
        EXPECT_EQ(client.info().lastFetchStatus, LastFetchStatus::Failure) << c.url;
        EXPECT_EQ(client.info().lastFetchFailureReason, FetchFailureReason::Error) << c.url;
        EXPECT_NE(client.info().failureMessage.find(c.fragment), std::string::npos) << client.info().failureMessage;
        EXPECT_FALSE(Sync::Activate(client));
    }
}

TEST_F(RemoteConfigHttpTest, ShutdownDoesNotWaitForASlowServer) {
    auto client = Client("/slow", 30);
    client->FetchAsync(kCacheExpiration, {});
    // Gives the request time to reach the server, so that the client is destroyed in the middle of
    // it and not before it starts.
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    // The client's own timeout is 30 s, so staying under 2 s shows that destruction does not wait
    // for it to run out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(RemoteConfigAvailability, BackendsCheckTheirSettings) {
    std::string why;
    HttpConfigBackend::Options bad;
    // A scheme other than http or https is refused from the settings alone, and the reason quotes
    // the address.
    bad.url = "ftp://example.invalid/config";
    EXPECT_FALSE(HttpConfigBackend(bad).CheckAvailable(&why));
    EXPECT_NE(why.find("ftp://"), std::string::npos);
    EXPECT_FALSE(LocalFileConfigBackend("/nonexistent-folder-xyz/remote_config.json").CheckAvailable(&why));
    HttpConfigBackend::Options good;
    // The .invalid domain is reserved and never resolves, so a positive answer shows that the
    // check does not contact the server.
    good.url = "https://config.example.invalid/values.json";
    EXPECT_TRUE(HttpConfigBackend(good).CheckAvailable(&why)) << "availability is not reachability";
}

}  // namespace
