/*
 * Checks ad muting, preference clearing, notifications and development logging. Much of the code
 * under test keeps static state, so the fixture puts the queue, the notification hooks and the
 * configuration back to a known state around each test. Notifications pass through the main thread
 * queue and are delivered only when the frame loop steps, which is why the tests start the queue,
 * send, step and only then look at the result. Log tests open a capture before the calls whose
 * lines they examine.
 */
#include "sdk/core/Utility.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/core/CustomColor.h"
#include "sdk/core/DisableSoundOnAd.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/GameConfig.h"
#include "sdk/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

#include <filesystem>
#include <thread>

using namespace Ostrel::Core;

namespace {

TEST(DisableSoundOnAd, MutesFromTheFirstShowUntilTheNextClose) {
    EventSystem::Reset();
    // This flag is static and outlives EventSystem::Reset. Left true, it would make the first show
    // look like a repeated one, and 0.8 would not be remembered.
    DisableSoundOnAd::soundDisabled = false;
    engine::AudioListener::SetVolume(0.8f);
    DisableSoundOnAd::Init();
    DisableSoundOnAd::Init();  // a second start adds nothing

    EventSystem::CallEvent(OstrelEvent::OnAdvertisingInterstitialShow);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    // The volume is already 0 here. Remembering it again would replace 0.8 with 0, and the close
    // would restore silence.
    EventSystem::CallEvent(OstrelEvent::OnAdvertisingRewardedVideoShow);  // keeps the remembered 0.8
    // The close need not match the ad that muted: the interstitial show is undone by the rewarded
    // video's close.
    EventSystem::CallEvent(OstrelEvent::OnAdvertisingRewardedVideoClosed);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.8f);
    EXPECT_FALSE(DisableSoundOnAd::soundDisabled);

    engine::AudioListener::SetVolume(0.5f);
    EventSystem::CallEvent(OstrelEvent::OnAdvertisingInterstitialClosed);  // not muted: nothing
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    // The volume is shared by the whole process, so full volume is put back for later tests.
    engine::AudioListener::SetVolume(1.0f);
    EventSystem::Reset();
}

class UtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetRuntime();
        MainThreadQueue::ClearForTests();
        Utility::notificationControllerObject = nullptr;
        Utility::notificationController = nullptr;
        Utility::SetNotificationControllerInstaller(nullptr);
        GameConfig::SetInstance(GameConfig{});
    }
    void TearDown() override {
        // The installer and the controller of the notification test hold references to that test's
        // local variables, so both must be dropped before anything else can call them.
        Utility::SetNotificationControllerInstaller(nullptr);
        Utility::notificationController = nullptr;
        // Categories ignored by one test would otherwise silence log lines of the next.
        Utility::ignoredCategories.clear();
        engine::FrameLoop::ResetRuntime();
        MainThreadQueue::ClearForTests();
        GameConfig::ResetInstance();
    }
};

TEST_F(UtilityTest, ClearAllPrefsDeletesEveryKey) {
    const auto file = sdkcore_test::ScratchFile("utility.sqlite");
    engine::PlayerPrefs::Open(file);
    engine::PlayerPrefs::SetInt("a", 1);
    engine::PlayerPrefs::SetString("b", "x");
    // One key holds a number and the other text, so both stored types are covered.
    Utility::ClearAllPrefs();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("b"));
    engine::PlayerPrefs::Close();
    std::filesystem::remove(file);
}

TEST_F(UtilityTest, NotificationsFromAnyThreadReachTheInstalledController) {
    struct Sent { std::string title, body; int64_t delayTicks; int32_t channel; };
    std::vector<Sent> sent;
    int installs = 0;
    // The installer runs when a controller is first needed, receives the object that will hold it
    // and returns the function that schedules each notification. Later notifications reuse that
    // function, so installs stays at 1.
    Utility::SetNotificationControllerInstaller([&](engine::GameObject& holder) {
        ++installs;
        EXPECT_EQ(holder.name(), "NotificationControllerObject");
        return Utility::NotificationSchedule([&sent](const std::string& t, const std::string& b, Utilities::TimeSpan d,
                                                     int32_t c) { sent.push_back({t, b, d.ticks, c}); });
    });
    MainThreadQueue::Init();
    // Joining the thread before the second send fixes the order in the queue, so sent[0] is the
    // one from the worker thread.
    std::thread([] { Utility::SendNotification("Come back", "Your ship waits", Utilities::TimeSpan::FromSeconds(60), 1); })
        .join();
    Utility::SendNotification("Daily", "Reward ready", Utilities::TimeSpan::FromSeconds(5));
    engine::FrameLoop::Step(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].title, "Come back");
    // 60 seconds at 10,000,000 ticks per second.
    EXPECT_EQ(sent[0].delayTicks, 600'000'000);
    EXPECT_EQ(sent[0].channel, 1);
    // The second call named no channel, so it gets channel 0.
    EXPECT_EQ(sent[1].channel, 0);
    EXPECT_EQ(installs, 1);
    ASSERT_TRUE(Utility::notificationControllerObject);
}

TEST_F(UtilityTest, NotificationWithoutModuleIsLoggedAndDropped) {
    MainThreadQueue::Init();
    engine::LogCapture capture;
    Utility::SendNotification("Nobody", "listens", Utilities::TimeSpan::FromSeconds(1));
    engine::FrameLoop::Tick();
    EXPECT_TRUE(capture.Contains("Nobody", engine::LogLevel::Warning));
    // With no installer set, no holder object is left behind either.
    EXPECT_FALSE(Utility::notificationControllerObject);
}

TEST_F(UtilityTest, ColourMarkup) {
    if (!Utility::kDevelopmentLogging) GTEST_SKIP() << "release build: no markup";
    // The colour is written as eight hex digits, red, green, blue and alpha, so FF at the end
    // means opaque.
    EXPECT_EQ(Utility::StringColorFormat(CustomColor::good, "ok"), "<color=#00FF00FF>ok</color>");
    EXPECT_EQ(Utility::StringColorFormat(VerbosityLevel::Error, "bad"), "<color=#FF3B2EFF>bad</color>");
}

TEST_F(UtilityTest, DevelopmentLogFiltersByLevelAndCategory) {
    if (!Utility::kDevelopmentLogging) GTEST_SKIP() << "release build: development logging is off";
    GameConfig config;
    config.logVerbosityLevel = VerbosityLevel::Info;
    // An ignored category wins over the level: the noisy line is dropped even as an Error.
    config.ignoredCategories = {"Noisy"};
    GameConfig::SetInstance(config);
    engine::LogCapture capture;
    Utility::DevDebugLog("debug line");                                  // below Info
    Utility::DevDebugLog("info line", VerbosityLevel::Info);
    Utility::DevDebugLog("noisy line", "Noisy", VerbosityLevel::Error);  // ignored category
    Utility::DevDebugLog("error line", CustomColor::error, "Ads", VerbosityLevel::Error);
    // None is a threshold, not a level to log at, so a line sent with it is not written.
    Utility::DevDebugLog("none line", VerbosityLevel::None);
    EXPECT_FALSE(capture.Contains("debug line"));
    // A line sent without a category is written under DefaultCategory.
    EXPECT_TRUE(capture.Contains("[DefaultCategory] info line", engine::LogLevel::Info));
    EXPECT_FALSE(capture.Contains("noisy line"));
    EXPECT_TRUE(capture.Contains("[Ads] error line", engine::LogLevel::Error));
    EXPECT_FALSE(capture.Contains("none line"));
}

}  // namespace
