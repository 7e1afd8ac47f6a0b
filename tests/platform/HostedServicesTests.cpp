/*
 * Checks how the service bundle reads its options from a data folder and the environment, how its
 * dependency check judges the backends, and how the process-wide instance is built and torn down.
 * The files a test writes into the fixture's dir are the input, so they have to be there before
 * Load or DefaultInstance runs. Callbacks store into atomics that the test thread polls through
 * Eventually. The last test needs a child process, because the code under test ends the process it
 * runs in.
 */
#include "engine/core/Debug.h"
#include "platform/remoteconfig/HostedServices.h"
#include "platform/remoteconfig/RemoteConfigClient.h"
#include "ServicesTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <fstream>

using namespace platform;

namespace {

using HostedServicesTest = services_test::DataFolderTest;

TEST_F(HostedServicesTest, OptionsComeFromTheDataFolderAndTheEnvironment) {
    auto defaults = HostedServices::Options::Load();
    EXPECT_EQ(defaults.remoteConfigBackend, "local");
    EXPECT_EQ(defaults.remoteConfigFile, dir / "remote_config.json");
    EXPECT_EQ(defaults.analytics.database, dir / "analytics.sqlite");
    EXPECT_TRUE(defaults.analytics.collectorUrl.empty());
    EXPECT_EQ(defaults.pushFolder, dir / "push");

    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // Load reads it. One document mixes good entries with a timeout of the wrong kind and a folder
    // outside dir, to show that a bad entry costs only itself.
    std::ofstream(dir / "services.json") << R"({"remoteConfig": {"backend": "http", "url": "https://cfg.example/v.json",
        "timeoutSeconds": "soon"}, "analytics": {"collectorUrl": "https://collect.example/e", "batchSize": 10},
        "push": {"folder": "/tmp/elsewhere-push"}})";
    engine::LogCapture log;
    auto loaded = HostedServices::Options::Load();
    EXPECT_EQ(loaded.remoteConfigBackend, "http");
    EXPECT_EQ(loaded.remoteConfigHttp.url, "https://cfg.example/v.json");
    EXPECT_EQ(loaded.remoteConfigHttp.timeoutSeconds, 10) << "a wrong kind keeps the default";
    EXPECT_TRUE(log.Contains("timeoutSeconds", engine::LogLevel::Warning));
    EXPECT_EQ(loaded.analytics.batchSize, 10u);
    EXPECT_EQ(loaded.pushFolder, dir / "push") << "files the services write stay inside the data folder";
    EXPECT_TRUE(log.Contains("outside the data folder", engine::LogLevel::Warning));

    ::setenv("SALTMARROW_REMOTE_CONFIG_URL", "http://127.0.0.1:9/config", 1);
    // The variable beats the url that services.json still holds. It is unset straight after, or
    // later loads in this process would inherit it.
    EXPECT_EQ(HostedServices::Options::Load().remoteConfigHttp.url, "http://127.0.0.1:9/config");
    ::unsetenv("SALTMARROW_REMOTE_CONFIG_URL");

    std::ofstream(dir / "services.json") << "[broken";
    EXPECT_EQ(HostedServices::Options::Load().remoteConfigBackend, "local");
}

TEST_F(HostedServicesTest, DependencyCheckOpensEveryBackend) {
    auto options = HostedServices::Options::Load();
    auto services = HostedServices::Create(options);
    // -1 means no answer yet; the wait takes a value of 0 or more as the reported status.
    std::atomic<int> status{-1};
    services->CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = static_cast<int>(s); });
    ASSERT_TRUE(services_test::Eventually([&] { return status >= 0; }));
    EXPECT_EQ(status, static_cast<int>(DependencyStatus::Available));

    // An event store that cannot be opened keeps events in memory: the services stay on.
    options.analytics.database = dir / "blocked";
    // A directory at the database path is what keeps it from being opened as a file.
    std::filesystem::create_directories(options.analytics.database);
    std::string why;
    EXPECT_EQ(HostedServices::Create(options)->CheckDependencies(&why), DependencyStatus::Available) << why;

    options.remoteConfigFile = dir / "no-such-folder" / "remote_config.json";
    auto broken = HostedServices::Create(options);
    EXPECT_NE(broken->CheckDependencies(&why), DependencyStatus::Available);
    EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
}

TEST_F(HostedServicesTest, DefaultInstanceUsesTheLocalFile) {
    std::ofstream(dir / "remote_config.json") << R"({"GpgSettings": {"gpg_enabled": true}})";
    // Clears the shared instance so that the next DefaultInstance call works from this test's
    // folder and not from an earlier one.
    HostedServices::SetDefaultInstance(nullptr);
    auto& rc = HostedServices::DefaultInstance().remoteConfig();
    std::atomic<bool> fetched{false};
    rc.FetchAsync(std::chrono::seconds(900), [&] { fetched = true; });
    ASSERT_TRUE(services_test::Eventually([&] { return fetched.load(); }));
    std::atomic<int> activated{-1};
    rc.ActivateAsync([&](bool a) { activated = a; });
    ASSERT_TRUE(services_test::Eventually([&] { return activated >= 0; }));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(rc.GetValue("GpgSettings").text, R"({"gpg_enabled":true})");
    HostedServices::SetDefaultInstance(nullptr);
}

}  // namespace

namespace {

// An exit that skips the orderly shutdown destroys the process-wide services during
// static destruction; the registries they unregister from must still be there.
TEST_F(HostedServicesTest, AnExitWithoutShutdownLeavesServicesNothingFreedToTouch) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs static destructors, so a crash in them would end the child by a signal and
    // not with code 0.
    EXPECT_EXIT(
        {
            auto& services = HostedServices::DefaultInstance();
            (void)PushService::IsAlive(&services.push());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
