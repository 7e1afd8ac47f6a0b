/*
 * Exercises the start-up of the service object and the later triggers of a remote-configuration
 * fetch, on the fixture's local services. A test writes the configuration, makes the services,
 * registers its listeners and then creates the service object, in that order, so that no early
 * event is missed. Results that must come are awaited with RunUntil, while results that must not
 * come are checked after a set number of frames. Counters of backend fetches and raised events
 * tell a fetch that ran from one that was held back.
 */
#include "ServicesFixture.h"

#include "platform/remoteconfig/HttpConfigBackend.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>

namespace services_sdk_test {
namespace {

using BootstrapTest = ServicesFixture;

// The local file's values, held back until the test lets the fetch finish: a
// fetch of a local file is over too quickly to be caught while it runs.
class HeldFileBackend : public platform::LocalFileConfigBackend {
public:
    using LocalFileConfigBackend::LocalFileConfigBackend;
    // Blocks the calling thread until Release has been called. The wait tests m_open, so a Release
    // that came before the fetch is not lost and a spurious wake-up does not let it through.
    platform::BackendFetch Fetch(const std::string& knownVersion) override {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return m_open; });
        // The gate's lock is given up before the file is read, so a Release made meanwhile does
        // not wait for the read.
        lock.unlock();
        return LocalFileConfigBackend::Fetch(knownVersion);
    }
    // Opens the gate for good: m_open is not set back, so a second call changes nothing and later
    // fetches pass straight through.
    void Release() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

TEST_F(BootstrapTest, StartsInOrderAndAppliesTheFirstFetch) {
    // The limit is written as the string "10" and expected below as the number 10. The two mission
    // funnel keys are absent, and their settings are expected to be 3.
    WriteConfig(R"({"TestRemoteConfig": {"testValue": 5}, "maximum_level_to_analyze": "10"})");
    auto held = std::make_unique<HeldFileBackend>(dir / "remote_config.json");
    // Taken before the move below, after which held is empty. The pointer is used only while the
    // fixture's services exist.
    HeldFileBackend* backend = held.get();
    MakeServices(std::move(held));
    for (auto e : {OstrelEvent::OnFirebasePreInit, OstrelEvent::OnAnalyticsInitialized, OstrelEvent::OnFirebasePostInit,
                   OstrelEvent::OnRemoteConfigFechComplete})
        Record(e);
    engine::GameObject* object = FirebaseBase::CreateServiceObject();
    auto* rc = object->GetComponent<RemoteConfig>();
    engine::FrameLoop::Tick();  // Start: the blocks' Init
    // The assertion on the next line leaves the test when it fails, so the gate is opened first;
    // otherwise a fetch waiting behind it would never end.
    if (!ABTest::TestRemoteConfig::instance) backend->Release();
    ASSERT_TRUE(ABTest::TestRemoteConfig::instance);
    int updates = 0;
    // Subscribed while the fetch is still held. With the gate open earlier, the first update could
    // come before this line and the count would stay at 0.
    ABTest::TestRemoteConfig::instance->OnUpdated.Subscribe([&] { ++updates; });
    backend->Release();  // the first values arrive once the block listens

    ASSERT_TRUE(RunUntil([&] { return CountRaised(OstrelEvent::OnRemoteConfigFechComplete) == 1; }));
    // Guards the indexing below: a shorter list ends the test here instead of being read past its
    // end.
    ASSERT_GE(raised.size(), 4u);
    EXPECT_EQ(raised[0], OstrelEvent::OnFirebasePreInit);
    EXPECT_EQ(raised[1], OstrelEvent::OnAnalyticsInitialized);
    EXPECT_EQ(raised[2], OstrelEvent::OnFirebasePostInit);
    EXPECT_EQ(ABTest::TestRemoteConfig::instance->testValue, 5);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(::AnalyticsSettings::maximum_level_to_analyze, 10);
    EXPECT_EQ(::AnalyticsSettings::mission_funnel_step_from, 3) << "reading stopped at the missing key";
    EXPECT_EQ(::AnalyticsSettings::mission_funnel_step_to, 3);
    // The completion event does not prove that the fetch has been recorded yet, so both flags are
    // awaited rather than checked once.
    EXPECT_TRUE(RunUntil([&] { return rc->FetchExist() && rc->isInitialized; }));
    EXPECT_EQ(rc->GetSettingsJson("TestRemoteConfig"), R"({"testValue":5})");

    // The first-run user property went to the service once; the flag is stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Analytics::kEnabledKey), 1);
    // The store is read straight from the database file, so events and properties still queued in
    // the client must be written out first.
    analyticsClient->Flush();
    auto properties = platform::AnalyticsStore::ReadUserProperties(analyticsDatabase);
    ASSERT_TRUE(properties.count("custom_first_open_time"));
    EXPECT_GT(std::stoll(properties["custom_first_open_time"]), 1'600'000'000);
    EXPECT_TRUE(FirebaseMessages::IsConnected());
}

// Triggers that arrive while the start-up fetch runs (a "STALE" push waiting in the
// inbox) neither spoil its result nor start a second routine: one more fetch follows.
TEST_F(BootstrapTest, TriggersDuringAFetchGiveOneMoreFetchAfterIt) {
    WriteConfig(R"({"TestRemoteConfig": {"testValue": 5}})");
    auto held = std::make_unique<HeldFileBackend>(dir / "remote_config.json");
    HeldFileBackend* backend = held.get();
    MakeServices(std::move(held));
    Record(OstrelEvent::OnRemoteConfigFechComplete);
    engine::GameObject* object = FirebaseBase::CreateServiceObject();
    auto* rc = object->GetComponent<RemoteConfig>();
    // The held backend keeps the fetch from finishing, so the running state cannot come and go
    // between two polls.
    const bool caughtRunning = RunUntil([&] { return rc->isFetchInProgress(); });
    if (!caughtRunning) backend->Release();  // let a failed run end rather than hang at exit
    ASSERT_TRUE(caughtRunning);
    // Started while the gate is still closed, so all three meet the running fetch. After the
    // release they could find it finished and would test something else.
    for (int i = 0; i < 3; ++i) rc->StartCoroutine(rc->FetchAndActivateRoutine());
    backend->Release();

    ASSERT_TRUE(RunUntil([&] { return rc->isInitialized && CountRaised(OstrelEvent::OnRemoteConfigFechComplete) == 1; }));
    EXPECT_EQ(ABTest::TestRemoteConfig::instance->testValue, 5);
    EXPECT_TRUE(RunUntil([&] { return rc->FetchExist(); }));  // recorded on the service thread
    // The checks below are about things that do not happen, so there is no condition to wait for;
    // these frames give the follow-up time to run its course.
    RunFrames(60);
    EXPECT_FALSE(rc->isFetchInProgress());
    EXPECT_EQ(CountRaised(OstrelEvent::OnRemoteConfigFechComplete), 1) << "the follow-up brought nothing new";
    EXPECT_EQ(remoteConfigClient->backendFetchCount(), 1) << "the follow-up found fresh values at hand";
}

TEST_F(BootstrapTest, UnavailableDependenciesLeaveEverythingOff) {
    // This file lies in the scratch folder itself, not in the "missing" folder the backend is
    // given, so its 5 must not turn up below.
    WriteConfig(R"({"TestRemoteConfig": {"testValue": 5}})");
    // The remote values' folder does not exist: that backend cannot be used at all.
    MakeServices(std::make_unique<platform::LocalFileConfigBackend>(dir / "missing" / "remote_config.json"));
    Record(OstrelEvent::OnFirebasePreInit);
    Record(OstrelEvent::OnFirebasePostInit);
    engine::GameObject* object = FirebaseBase::CreateServiceObject();
    // StartServices does not fit here, as it waits for isInitialized, which this test expects to
    // stay false.
    RunFrames(120);
    EXPECT_TRUE(raised.empty());
    EXPECT_FALSE(Analytics::AnalyticsReady);
    EXPECT_FALSE(object->GetComponent<RemoteConfig>()->isInitialized);
    // The settings block is expected to exist even without services; only its values then come
    // from the code instead of a fetch.
    ASSERT_TRUE(ABTest::TestRemoteConfig::instance);
    EXPECT_EQ(ABTest::TestRemoteConfig::instance->testValue, 1) << "built-in value kept";
    EXPECT_FALSE(FirebaseMessages::IsConnected());
    EXPECT_EQ(FirebaseBase::app, nullptr);
}

TEST_F(BootstrapTest, ASecondServiceObjectDestroysItselfAndStopsPush) {
    WriteConfig("{}");
    MakeServices();
    StartServices();
    ASSERT_TRUE(FirebaseMessages::IsConnected());
    engine::GameObject* second = FirebaseBase::CreateServiceObject();
    // Tells whether the object still exists after the frames below, which the plain pointer cannot
    // do.
    engine::Ref<engine::GameObject> secondRef(second);
    RunFrames(2);
    EXPECT_FALSE(secondRef) << "the duplicate is gone";
    EXPECT_TRUE(FirebaseBase::Instance);
    EXPECT_FALSE(FirebaseMessages::IsConnected()) << "its destruction cleared the push callbacks";
    // Push is off by now, but logging must go on through the first object's services.
    Analytics::LogEvent("still_logging");
    EXPECT_EQ(CountStored("still_logging"), 1);
}

// Starts each test with one completed fetch, so a backend fetch count of 1 means that a trigger
// did nothing and 2 that it fetched once.
class FetchTriggerTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        WriteConfig(R"({"TestRemoteConfig": {"testValue": 2}})");
        MakeServices();
        Record(OstrelEvent::OnRemoteConfigFechComplete);
        rc = StartServices();
        // isInitialized, awaited in StartServices, and the record of the fetch are separate. The
        // tests measure their minutes from that record, so it must exist before they move the
        // clock.
        ASSERT_TRUE(RunUntil([&] { return rc->FetchExist(); }));
        ASSERT_EQ(remoteConfigClient->backendFetchCount(), 1);
    }
    // Subscribes to the topic, posts one message to the push folder and returns once the inbox is
    // empty, so the message has been picked up by then. ASSERT macros return from the function
    // they stand in: a failure here ends this helper, not the test that called it.
    void PostConfigState(const std::string& value) {
        std::atomic<bool> subscribed{false};
        pushService->SubscribeAsync("PUSH_RC", [&](bool, const std::string&) { subscribed = true; });
        ASSERT_TRUE(RunUntil([&] { return subscribed.load(); }));
        platform::PushMessage message;
        message.topic = "PUSH_RC";
        message.data["CONFIG_STATE"] = value;
        std::string error;
        ASSERT_FALSE(platform::LocalPushService::Post(dir / "push", message, &error).empty()) << error;
        ASSERT_TRUE(RunUntil([&] { return std::filesystem::is_empty(pushService->inbox()); }));
    }
    RemoteConfig* rc = nullptr;
};

TEST_F(FetchTriggerTest, ForegroundFetchesOnlyAfterFifteenMinutes) {
    AdvanceMinutes(10);
    engine::FrameLoop::SendApplicationPause(true);
    engine::FrameLoop::SendApplicationPause(false);
    RunFrames(60);
    EXPECT_EQ(remoteConfigClient->backendFetchCount(), 1) << "10 minutes: nothing requested";

    // 10 + 6 = 16 minutes since the first fetch, which is past the fifteen. This works only if the
    // return to the foreground at 10 minutes did not move the fetch date.
    AdvanceMinutes(6);
    // Written before the trigger, so that the fetch it starts finds the new value.
    WriteConfig(R"({"TestRemoteConfig": {"testValue": 3}})");
    engine::FrameLoop::SendApplicationPause(false);
    ASSERT_TRUE(RunUntil([&] { return ABTest::TestRemoteConfig::instance->testValue == 3; }));
    EXPECT_EQ(remoteConfigClient->backendFetchCount(), 2);
}

TEST_F(FetchTriggerTest, NothingNewSetsNoBlockUpButMovesTheFetchDate) {
    const std::string firstDate = rc->lastSuccessfullFetchDate;
    // Waits out the first completion event. If it arrived later, the count of 1 at the end could
    // not show that the second fetch raised none.
    ASSERT_TRUE(RunUntil([&] { return CountRaised(OstrelEvent::OnRemoteConfigFechComplete) == 1; }));
    ABTest::TestRemoteConfig::instance->testValue = 99;  // Setup would put 2 back
    AdvanceMinutes(16);
    engine::FrameLoop::SendApplicationPause(false);
    // With unchanged values the date is what shows that the second fetch is over.
    ASSERT_TRUE(RunUntil([&] { return rc->lastSuccessfullFetchDate != firstDate; }));
    RunFrames(30);
    EXPECT_EQ(remoteConfigClient->backendFetchCount(), 2);
    EXPECT_FALSE(rc->activationResult());
    EXPECT_EQ(ABTest::TestRemoteConfig::instance->testValue, 99);
    EXPECT_EQ(CountRaised(OstrelEvent::OnRemoteConfigFechComplete), 1);
}

TEST_F(FetchTriggerTest, StalePushFetchesOnlyWhenTheLastFetchIsOld) {
    // The 7 is in place from the start, so a fetch made too early would show in the value as well
    // as in the count.
    WriteConfig(R"({"TestRemoteConfig": {"testValue": 7}})");
    PostConfigState("STALE");
    RunFrames(60);
    EXPECT_EQ(remoteConfigClient->backendFetchCount(), 1) << "within 15 minutes: nothing";

    AdvanceMinutes(16);
    // Sent when a fetch is already due, so only the spelling can hold it back. The same message
    // within the fifteen minutes would prove nothing.
    PostConfigState("stale");
    RunFrames(60);
    EXPECT_EQ(remoteConfigClient->backendFetchCount(), 1) << "the value is case-sensitive";

    PostConfigState("STALE");
    ASSERT_TRUE(RunUntil([&] { return ABTest::TestRemoteConfig::instance->testValue == 7; }));
    EXPECT_EQ(remoteConfigClient->backendFetchCount(), 2);
}

TEST_F(BootstrapTest, ThrottledFetchLogsOnceAndChangesNothing) {
    httplib::Server server;
    // Atomic because the handler counts on a server thread while the test reads it on its own.
    std::atomic<int> requests{0};
    server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.status = 429;
        res.set_header("Retry-After", "600");
    });
    // Each connection closes after one answer, so no idle one keeps a server thread busy when the
    // server is stopped.
    server.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known in time for the URL below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    platform::HttpConfigBackend::Options options;
    options.url = "http://127.0.0.1:" + std::to_string(port) + "/config";
    MakeServices(std::make_unique<platform::HttpConfigBackend>(options));
    Record(OstrelEvent::OnRemoteConfigFechComplete);

    RemoteConfig* rc = StartServices();
    // Gives a repeated request or a second log entry the chance to show up before the counts are
    // checked.
    RunFrames(30);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(CountStored("RemoteConfigThrottled"), 1);
    EXPECT_EQ(CountRaised(OstrelEvent::OnRemoteConfigFechComplete), 0);
    EXPECT_TRUE(rc->lastSuccessfullFetchDate.empty());
    // Stopping makes the listening call return, so the join can end. The checks above are EXPECT,
    // not ASSERT: an early return would destroy a thread that is still joinable, which ends the
    // program.
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace services_sdk_test
