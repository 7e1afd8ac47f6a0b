/*
 * Gives each test its own folder and clears the SDK's static state before and after it, so tests
 * in one process do not meet each other's singletons. A test calls MakeServices, then
 * StartServices or CreateServiceObject, and moves the main thread with RunUntil or RunFrames.
 * HostedServices owns the three clients; the plain pointers beside it serve to look inside them.
 * Events chosen with Record collect in raised in the order they fire.
 */
#pragma once
// A fresh runtime with the SDK's services on local backends in a scratch data
// folder, a movable clock shared by the SDK and the remote-configuration
// service, and helpers to run frames until something happens.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/push/LocalPushService.h"
#include "platform/remoteconfig/HostedServices.h"
#include "platform/remoteconfig/LocalFileConfigBackend.h"
#include "platform/remoteconfig/RemoteConfigClient.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/core/Prefs.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/AnalyticsSettings.h"
#include "sdk/services/AutoAnalytics.h"
#include "sdk/services/FirebaseBase.h"
#include "sdk/services/FirebaseMessages.h"
#include "sdk/services/GameAnalyticsSettings.h"
#include "sdk/services/RemoteConfig.h"
#include "sdk/services/SceneAnalytics.h"
#include "sdk/services/ServicesTypes.h"
#include "sdk/services/TestRemoteConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace services_sdk_test {

using namespace Ostrel::Fire;
using Ostrel::Core::EventSystem;
using Ostrel::Core::OstrelEvent;
using Ostrel::Core::Utilities::DateTime;

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run side by side out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("saltmarrow-sdk-services-" + std::to_string(::getpid()) + "-" + info->name());
        // A folder left by an earlier process with the same id would bring its old preferences and
        // events into this test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        analyticsDatabase = dir / "analytics.sqlite";
        engine::DataFolder::SetDataDir(dir);
        engine::PlayerPrefs::Open(dir / "prefs.sqlite");

        engine::FrameLoop::ResetRuntime();
        EventSystem::Reset();
        Ostrel::Core::MainThreadQueue::ClearForTests();
        Ostrel::Core::MainThreadQueue::Init();
        FirebaseBase::ResetForTests();
        FirebaseMessages::ResetForTests();
        Analytics::ResetForNewRun();
        Analytics::SetService(nullptr);
        RemoteSettingsBase::SetService(nullptr);
        AutoAnalytics::ResetForTests();
        SceneAnalytics::ResetForTests();
        ::AnalyticsSettings::ResetLimits();
        ::AnalyticsSettings::instance = nullptr;
        // Two types share the name AnalyticsSettings, one global and one in Ostrel::Fire. The
        // using directive above makes the bare name ambiguous here, so both are written in full.
        Ostrel::Fire::AnalyticsSettings::instance = nullptr;
        ABTest::TestRemoteConfig::instance = nullptr;
        RegisterServicesSettingsTypes();
        // A millisecond is 10'000 ticks, so one minute of nowMs, 60'000 ms, moves this clock by
        // 600'000'000 ticks. The function holds this fixture's pointer, which is why TearDown
        // clears it.
        RemoteConfig::clock = [this] {
            return DateTime(DateTime::kUnixEpochTicks + nowMs.load() * 10'000, Ostrel::Core::Utilities::DateTimeKind::Utc)
                .ToLocalTime();
        };
    }

    void TearDown() override {
        // The runtime's objects go first, while the services they may use still exist; services is
        // reset further down.
        engine::FrameLoop::ResetRuntime();
        FirebaseMessages::ResetForTests();
        FirebaseBase::ResetForTests();
        RemoteConfig::clock = nullptr;
        services.reset();
        // The callbacks made by Record point at this fixture, so they must be dropped before it is
        // destroyed.
        EventSystem::Reset();
        Ostrel::Core::MainThreadQueue::ClearForTests();
        Ostrel::Core::Utilities::Prefs::ResetForNewRun();
        engine::PlayerPrefs::Close();
        engine::DataFolder::SetDataDir({});
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    /// Local services in the scratch folder; `backend` replaces the local file.
    void MakeServices(std::unique_ptr<platform::RemoteConfigBackend> backend = nullptr,
                      const std::string& collectorUrl = "") {
        if (!backend) backend = std::make_unique<platform::LocalFileConfigBackend>(dir / "remote_config.json");
        auto rc = std::make_unique<platform::RemoteConfigClient>(std::move(backend), [this] { return nowMs.load(); });
        // Each plain pointer is taken before its owner is moved away below. It stays valid until
        // services is reset or MakeServices runs again.
        remoteConfigClient = rc.get();
        platform::AnalyticsOptions options;
        options.database = analyticsDatabase;
        // The intervals are short so that waits stay short: stored every 5 ms, uploaded every 20
        // ms, and retried after 20 ms at first and 100 ms at most.
        options.flushIntervalSeconds = 0.005;
        options.collectorUrl = collectorUrl;
        options.uploadIntervalSeconds = 0.02;
        options.initialBackoffSeconds = 0.02;
        options.maxBackoffSeconds = 0.1;
        auto analytics = std::make_unique<platform::AnalyticsClient>(options);
        analyticsClient = analytics.get();
        auto push = std::make_unique<platform::LocalPushService>(dir / "push", 0.005);
        pushService = push.get();
        services = std::make_unique<platform::HostedServices>(std::move(rc), std::move(analytics), std::move(push));
        // The provider looks at services when it is called, not now, and dereferences it.
        // MakeServices must therefore run before anything asks for the services.
        FirebaseBase::servicesProvider = [this]() -> platform::HostedServices& { return *services; };
    }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next line of the test runs.
    void WriteConfig(const std::string& json) { std::ofstream(dir / "remote_config.json") << json; }

    /// Ticks frames (letting the service threads run) until `done` or the limit.
    /// Runs frames until `done` holds; the services answer on their own threads, so
    /// the limit is real time and generous (sanitizer builds run many times slower).
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
        // Measured on the steady clock, not on nowMs, so AdvanceMinutes cannot use up the limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            engine::FrameLoop::Tick();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // One last look, since the final tick or sleep may have brought the result just as the
        // time ran out.
        return done();
    }
    // For checks that something does not happen. The sleep gives the service threads real time: 60
    // frames take at least 18 ms.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::FrameLoop::Tick();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    /// Names of analytics events stored so far.
    std::vector<platform::StoredEvent> StoredEvents() {
        // Events wait in the client between flushes; without this the database could lack the
        // latest ones.
        analyticsClient->Flush();
        return platform::AnalyticsStore::ReadAll(analyticsDatabase);
    }
    int CountStored(const std::string& name) {
        int n = 0;
        for (const auto& e : StoredEvents()) n += e.name == name;
        return n;
    }

    /// Records the order of bus events.
    void Record(OstrelEvent event) {
        EventSystem::RegisterEventListener(
            event, Ostrel::Core::EventCallback::Bind(this, Ostrel::Core::ToString(event),
                                                     [this, event](const Ostrel::Core::EventArgs*) { raised.push_back(event); }));
    }
    int CountRaised(OstrelEvent event) const {
        int n = 0;
        for (auto e : raised) n += e == event;
        return n;
    }

    /// The service object started and its first fetch done.
    RemoteConfig* StartServices() {
        // The wait below uses EXPECT because ASSERT cannot be used in a function that returns a
        // value. After a timeout the test is marked failed, but the caller still gets the
        // component and goes on.
        engine::GameObject* object = FirebaseBase::CreateServiceObject();
        auto* rc = object->GetComponent<RemoteConfig>();
        EXPECT_TRUE(RunUntil([rc] { return rc->isInitialized; }));
        return rc;
    }

    // Widened before multiplying: 16 minutes give 960'000 ms, but from 35'792 minutes on the
    // product would overflow an int.
    void AdvanceMinutes(int minutes) { nowMs += int64_t{minutes} * 60 * 1000; }

    std::filesystem::path dir;
    std::filesystem::path analyticsDatabase;
    // Milliseconds since the Unix epoch, from a fixed start, so results do not depend on the day
    // of the run. Atomic because the service threads may read it while a test moves it.
    std::atomic<int64_t> nowMs{1'700'000'000'000};
    std::unique_ptr<platform::HostedServices> services;
    platform::RemoteConfigClient* remoteConfigClient = nullptr;
    platform::AnalyticsClient* analyticsClient = nullptr;
    platform::LocalPushService* pushService = nullptr;
    std::vector<OstrelEvent> raised;
};

}  // namespace services_sdk_test
