/*
 * Exercises the SDK's analytics, remote settings and push messaging against local services, then
 * reads back what was stored or delivered. Most analytics tests set up the services, raise SDK
 * events or load scenes, run frames and parse the stored event parameters. Much of the SDK state
 * is static, so the fixture attaches the clients before a test and detaches them afterwards. Tests
 * that replace the app services put default ones back at the end.
 */
#include "ServicesFixture.h"

#include "engine/core/SceneManager.h"
#include "platform/app/AppServices.h"
#include "sdk/core/EventArgs.h"
#include "sdk/services/AdvertisingAnalytics.h"
#include "sdk/services/DeviceAnalytics.h"
#include "sdk/services/ExampleABTestForNewUsers.h"

#include <nlohmann/json.hpp>

namespace services_sdk_test {
namespace {

class AnalyticsLayerTest : public ServicesFixture {
protected:
    // The clients are handed to the static Analytics and RemoteSettingsBase classes after
    // MakeServices, which has to have prepared them first.
    void SetUp() override {
        ServicesFixture::SetUp();
        MakeServices();
        Analytics::SetService(analyticsClient);
        RemoteSettingsBase::SetService(remoteConfigClient);
    }
    // The static classes let go of the clients before the base fixture takes its services down, so
    // nothing static still refers to them.
    void TearDown() override {
        Analytics::SetService(nullptr);
        RemoteSettingsBase::SetService(nullptr);
        ServicesFixture::TearDown();
    }
    /// Remote values as the service would hold them after activation.
    void Activate(const std::string& json) {
        WriteConfig(json);
        // Atomic because the callbacks may arrive on another thread. Both capture this local by
        // reference, so the wait for step 2 also keeps it alive until they have run.
        std::atomic<int> step{0};
        remoteConfigClient->FetchAsync(std::chrono::seconds(0), [&] { step = 1; });
        remoteConfigClient->ActivateAsync([&](bool) { step = 2; });
        // A failure here returns from Activate alone; the calling test carries on with whatever
        // values are present.
        ASSERT_TRUE(RunUntil([&] { return step == 2; }));
    }
    nlohmann::json ParamsOf(const platform::StoredEvent& e) { return nlohmann::json::parse(e.paramsJson); }
    // Keeps the stored order, which lets tests index the result or compare it as a sequence.
    std::vector<platform::StoredEvent> Named(const std::string& name) {
        std::vector<platform::StoredEvent> out;
        for (auto& e : StoredEvents())
            if (e.name == name) out.push_back(e);
        return out;
    }
    // Tests change fields on the returned object after Init, and SceneAnalytics and AutoAnalytics
    // follow those changes although the object is never passed to them.
    std::shared_ptr<Ostrel::Fire::AnalyticsSettings> SdkSettings() {
        auto settings = std::make_shared<Ostrel::Fire::AnalyticsSettings>();
        settings->Init();
        return settings;
    }
};

// Follows one install through two runs. Calls made before Init leave neither events nor
// properties, and properties marked as once per install must keep their first value.
TEST_F(AnalyticsLayerTest, NothingIsSentBeforeInitAndFirstRunIsSentOnce) {
    Analytics::LogEvent("early");
    Analytics::SetUserProperty("early_property", "x", false);
    EXPECT_TRUE(StoredEvents().empty());
    EXPECT_TRUE(platform::AnalyticsStore::ReadUserProperties(analyticsDatabase).empty());

    Analytics::Init();
    Analytics::LogEvent("scene_loaded", "sceneName", "Menu");
    Analytics::LogEvent("count", "n", int32_t{5});
    // The last argument asks for the property to be set once per install. "cutlass" is therefore
    // stored and the later "musket" is dropped.
    Analytics::SetUserProperty("favourite", "cutlass", true);
    Analytics::SetUserProperty("favourite", "musket", true);  // its "prop_" key exists: nothing
    // Pending writes must reach the database before it is read directly.
    analyticsClient->Flush();
    auto properties = platform::AnalyticsStore::ReadUserProperties(analyticsDatabase);
    EXPECT_EQ(properties["favourite"], "cutlass");
    ASSERT_TRUE(properties.count("custom_first_open_time"));
    EXPECT_EQ(Named("scene_loaded").size(), 1u);
    // The integer overload keeps the number as a JSON number, so it compares equal to 5 and not to
    // a string.
    EXPECT_EQ(ParamsOf(Named("count")[0])["n"], 5);

    // A later run of the same install: the first-open property is not sent again.
    const std::string firstOpen = properties["custom_first_open_time"];
    // Forgets the state of the run but not the stored preferences, which is how the next Init
    // knows that this install has been seen before.
    Analytics::ResetForNewRun();
    nowMs += 5000;
    // The test clock and the real clock both move on by more than a second, so a first-open time
    // sent again would differ from the saved one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    Analytics::Init();
    analyticsClient->Flush();
    EXPECT_EQ(platform::AnalyticsStore::ReadUserProperties(analyticsDatabase)["custom_first_open_time"], firstOpen);

    Analytics::SetIsEnabled(false);
    Analytics::LogEvent("while_disabled");
    EXPECT_TRUE(Named("while_disabled").empty());
}

// The simulated device has a density of 240 and three supported format numbers. Five events are
// expected: three for textures, then density and memory. Format 5 produces none, while 48 produces
// two.
TEST_F(AnalyticsLayerTest, DeviceInformationOncePerInstall) {
    auto device = std::make_unique<platform::DesktopAppServices>();
    device->SetScreen(1280, 720, 240);
    device->SetSupportedTextureFormats({4, 48, 5});
    platform::App::SetServices(std::move(device));
    Analytics::Init();
    DeviceAnalytics::Enable();
    // The second call must not queue the same information again, or there would be more than five
    // events.
    DeviceAnalytics::Enable();
    // Twenty frames leave ample room for five queued events and for unwanted extras to show up.
    RunFrames(20);  // one queued log per frame
    std::vector<std::string> values;
    for (auto& e : Named("device_info")) {
        // These events carry a single parameter, so the first entry gives both the name and the
        // value.
        auto p = ParamsOf(e);
        values.push_back(p.begin().key() + "=" + p.begin().value().get<std::string>());
    }
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0], "supported_texture=RGBA32");
    EXPECT_EQ(values[1], "supported_texture=ASTC_RGB_4x4");
    EXPECT_EQ(values[2], "supported_texture=ASTC_RGB_4x4") << "a number listed under two names is visited twice";
    EXPECT_EQ(values[3], "dpi=hdpi");
    // Just the prefix is checked, because the amount of memory depends on the machine running the
    // test.
    EXPECT_EQ(values[4].rfind("ram=", 0), 0u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(DeviceAnalytics::kLoggedKey), 1);
    platform::App::SetServices(std::make_unique<platform::DesktopAppServices>());
}

// Needs no fixture, since both functions turn a number into text without any service.
TEST(DeviceAnalyticsBuckets, MemoryAndDensity) {
    // A size that matches a step exactly is given as the bare number, as with 2048 and 12288.
    // Others are placed relative to a nearby step: 3000 gives "below3072" and 3100 gives
    // "above3072".
    const std::pair<int, const char*> memory[] = {{2048, "2048"},        {6300, "below6411"},  {20000, "above12288"},
                                                  {400, "below512"},     {3000, "below3072"},  {3100, "above3072"},
                                                  {640, "above512"},     {12288, "12288"}};
    for (auto [mb, text] : memory) EXPECT_EQ(DeviceAnalytics::MemoryText(mb), text) << mb;
    // The upper limits belong to the lower bucket: 240 is still hdpi and 241 is already xhdpi. A
    // density of 0 falls into the lowest bucket.
    const std::pair<float, const char*> density[] = {{0, "mdpi"},     {160, "mdpi"},   {240, "hdpi"},  {241, "xhdpi"},
                                                     {320, "xhdpi"},  {480, "xxhdpi"}, {481, "xxxhdpi"}};
    for (auto [dpi, bucket] : density) EXPECT_EQ(DeviceAnalytics::DensityBucket(dpi), bucket) << dpi;
}

// Visits A, Menu and B with Menu on the black list. Entering A logs its start and leaving it logs
// its end; Menu logs neither, so B's start follows directly.
TEST_F(AnalyticsLayerTest, SceneLoggingFollowsTheHookTypeAndBlackList) {
    auto settings = SdkSettings();
    settings->autoLogScene = true;
    settings->autoLogSceneBlackList = {"Menu"};
    for (const char* name : {"A", "Menu", "B"}) engine::SceneManager::RegisterSceneBuilder(name, [](engine::Scene&) {});
    SceneAnalytics::Enable();
    for (const char* name : {"A", "Menu", "B"}) {
        engine::SceneManager::LoadScene(name);
        // Scene loads take effect on a frame, so frames are run before the next load is requested.
        RunFrames(2);
    }
    std::vector<std::string> log;
    for (auto& e : StoredEvents()) {
        auto p = ParamsOf(e);
        // The success flag is present on end events alone, and is added to the text when found.
        // Leaving a scene counts as success, giving "level_end:A:1".
        log.push_back(e.name + ":" + p["level_name"].get<std::string>() +
                      (p.contains("success") ? ":" + std::to_string(p["success"].get<int>()) : ""));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"level_start:A", "level_end:A:1", "level_start:B"}));

    // Turning autoLogScene off remotely stops logging at the next event.
    settings->autoLogScene = false;
    engine::SceneManager::LoadScene("A");
    RunFrames(2);
    // With logging still on, this change would have added an end for B and a start for A, making
    // five.
    EXPECT_EQ(StoredEvents().size(), 3u);
    EXPECT_FALSE(EventSystem::HasEventListeners(OstrelEvent::OnSceneChanged) &&
                 EventSystem::ListenerCount(Ostrel::Core::ToString(OstrelEvent::OnSceneChanged)) > 1);
}

// Checks the two hook types that follow game events instead of scene changes. The type is chosen
// before Enable, which decides what to listen to, so Disable comes between the two halves.
TEST_F(AnalyticsLayerTest, LevelAndCustomHooks) {
    auto settings = SdkSettings();
    settings->autoLogScene = true;
    settings->autoLogSceneEventHookType = EventHookType::OstrelEventLevelStartEnd;
    SceneAnalytics::Enable();
    EventSystem::CallEvent(OstrelEvent::OnLevelStart, Ostrel::Core::OnLevelStartEventArgs("Mission3"));
    EventSystem::CallEvent(OstrelEvent::OnLevelEnd, Ostrel::Core::OnLevelEndEventArgs("Mission3", false));
    // The level name comes from the event's arguments, so an event without them has nothing to
    // log.
    EventSystem::CallEvent(OstrelEvent::OnLevelStart);  // no record: nothing
    settings->autoLogScene = false;
    SceneAnalytics::Disable();

    settings->autoLogScene = true;
    settings->autoLogSceneEventHookType = EventHookType::Custom;
    SceneAnalytics::Enable();
    EventSystem::CallEvent("CustomLogSceneEventStart", Ostrel::Core::OnLevelStartEventArgs("Boss"));
    // With the custom hook in force the ordinary level event is not listened to, so "unhooked"
    // must be missing from the log.
    EventSystem::CallEvent(OstrelEvent::OnLevelStart, Ostrel::Core::OnLevelStartEventArgs("unhooked"));

    std::vector<std::string> log;
    for (auto& e : StoredEvents()) {
        auto p = ParamsOf(e);
        log.push_back(e.name + ":" + p["level_name"].get<std::string>() +
                      (p.contains("success") ? ":" + std::to_string(p["success"].get<int>()) : ""));
    }
    // The mission ended with false, which is stored as the number 0, giving
    // "level_end:Mission3:0".
    EXPECT_EQ(log, (std::vector<std::string>{"level_start:Mission3", "level_end:Mission3:0", "level_start:Boss"}));
}

TEST_F(AnalyticsLayerTest, AdImpressionsAreLogged) {
    Analytics::Init();
    AdvertisingAnalytics::Enable();
    // The two optional arguments are left unset, and the event still carries a value of 0.0
    // instead of leaving the parameter out.
    Ostrel::Core::OnImpressionSuccessEventArgs impression("ironSource", "sim", "DefaultInterstitial", "interstitial",
                                                          "USD", std::nullopt, "SimNetwork", std::nullopt);
    EventSystem::CallEvent(OstrelEvent::OnAdvertisingImpressionSuccess, impression);
    // The same event with arguments of another type must be ignored, which is why one event is
    // expected and not two.
    EventSystem::CallEvent(OstrelEvent::OnAdvertisingImpressionSuccess, Ostrel::Core::OnLevelStartEventArgs("x"));
    auto events = Named("ad_impression");
    ASSERT_EQ(events.size(), 1u);
    // Compared as raw text, so the order of the parameters and the form 0.0 are checked as well as
    // the values.
    EXPECT_EQ(events[0].paramsJson,
              R"({"ad_platform":"ironSource","ad_source":"SimNetwork","ad_unit_name":"DefaultInterstitial",)"
              R"("ad_format":"interstitial","currency":"USD","value":0.0})");
}

// AutoAnalytics waits for the remote fetch to complete before it reads which parts are switched
// on. Device logging is on and advertising is off, so the advertising event must end up with no
// listener.
TEST_F(AnalyticsLayerTest, AutoAnalyticsSwitchesOnWithTheFirstFetchOnly) {
    auto device = std::make_unique<platform::DesktopAppServices>();
    device->SetScreen(800, 600, 100);
    device->SetSupportedTextureFormats({});
    platform::App::SetServices(std::move(device));
    Analytics::Init();
    auto settings = SdkSettings();
    settings->device = true;
    settings->advertising = false;
    AutoAnalytics::Init();
    // Stands in for a finished fetch. AutoAnalytics drops its own listener while handling it, so a
    // later fetch cannot switch things on again.
    EventSystem::CallEvent(OstrelEvent::OnRemoteConfigFechComplete);
    RunFrames(10);
    EXPECT_EQ(Named("device_info").size(), 2u) << "dpi and ram (no texture format supported)";
    EXPECT_FALSE(EventSystem::HasEventListeners(OstrelEvent::OnAdvertisingImpressionSuccess));
    EXPECT_FALSE(EventSystem::HasEventListeners(OstrelEvent::OnRemoteConfigFechComplete)) << "once per process";
    platform::App::SetServices(std::make_unique<platform::DesktopAppServices>());
}

// Remote values arrive as text or nested objects, and the settings block converts them. Malformed
// list entries are tolerated, while a missing single number is treated as an error.
TEST_F(AnalyticsLayerTest, BlocksReadTheirRemoteValues) {
    Activate(R"({"TestRemoteConfig": {"testValue": 5, "unknown": 1}, "list": "1,x,3", "empty": "",
                 "GpgSettings": {"gpg_enabled": "yes"}, "Broken": "{not json", "big": "99999999999"})");
    ABTest::TestRemoteConfig block;
    int updates = 0;
    block.OnUpdated.Subscribe([&] { ++updates; });
    // Setup finds the object stored under the block's ID, copies the members it knows and
    // announces the update once. The member "unknown" is ignored.
    block.Setup();
    EXPECT_EQ(block.testValue, 5);
    EXPECT_EQ(updates, 1);
    // An entry that is not a number becomes 0 instead of being dropped, so "1,x,3" keeps its three
    // positions.
    EXPECT_EQ(block.GetIntArray(',', "list"), (std::vector<int32_t>{1, 0, 3}));
    EXPECT_TRUE(block.GetIntArray(',', "empty").empty());
    EXPECT_TRUE(block.GetIntArray(',', "missing").empty());
    // 99999999999 is above the 32-bit limit of 2147483647 and becomes 0 here, while the 64-bit
    // reader below returns it in full.
    EXPECT_EQ(block.GetIntArray(',', "big"), (std::vector<int32_t>{0})) << "does not fit 32 bits";
    EXPECT_EQ(block.GetLongArray(',', "big"), (std::vector<int64_t>{99999999999}));
    // Unlike the array readers, which return an empty list for a missing key, this one throws, so
    // callers must be ready for that.
    EXPECT_THROW(block.GetLong("missing"), std::invalid_argument);

    // A member of the wrong kind keeps every field as it was, and calls nobody.
    block.DeserialiseJson(R"({"testValue": "seven"})");
    EXPECT_EQ(block.testValue, 5);
    block.DeserialiseJson("{not json");
    // Still 1 from Setup: neither rejected text reached the subscribers.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(block.ID(), "TestRemoteConfig");
    // Writing the block out gives its own fields, without the unknown member that came with the
    // remote object.
    EXPECT_EQ(block.GetJson(), R"({"testValue":5})");
}

// Setup reads its keys in turn and throws at the first one missing. The maximum has already been
// applied as 10, step_from is absent, and the supplied step_to of 6 is never read.
TEST_F(AnalyticsLayerTest, GameLimitsStopAtTheFirstMissingKey) {
    Activate(R"({"maximum_level_to_analyze": "10", "mission_funnel_step_to": "6"})");
    // The leading :: selects the global settings class, not the one in Ostrel::Fire that
    // SdkSettings creates.
    auto block = std::make_shared<::AnalyticsSettings>();
    block->Init();
    EXPECT_THROW(block->Setup(), std::invalid_argument);
    // The limits are static, so values read before the exception stay in force after the block is
    // gone.
    EXPECT_EQ(::AnalyticsSettings::maximum_level_to_analyze, 10);
    EXPECT_EQ(::AnalyticsSettings::mission_funnel_step_from, 3);
    EXPECT_EQ(::AnalyticsSettings::mission_funnel_step_to, 3) << "not reached";
}

TEST_F(AnalyticsLayerTest, AbTestEnrolsUsersWhoCameLater) {
    Analytics::Init();
    using Ostrel::Core::Utilities::Prefs;
    // Fixes the user's first start at 1700000000, between the two enrolment times tried below.
    Prefs::SetFirstOpenTime(Prefs::FromEpochTime(1'700'000'000));
    ExampleABTestForNewUsers test;
    test.default_val1 = 4;
    test.InitTest();  // EnrollUsersFromEpochTime 0: nothing
    EXPECT_EQ(test.val1, 0);
    // The user first came after this time, so they are enrolled and the test's event is logged. No
    // remote value is present, so val1 stays 0.
    test.EnrollUsersFromEpochTime = 1'600'000'000;
    test.InitTest();
    EXPECT_EQ(Named("MenuButtonOrderTest").size(), 1u);
    EXPECT_EQ(test.val1, 0);
    // Now the user came before the enrolment time and is left out, so val1 takes the default of 4.
    test.EnrollUsersFromEpochTime = 1'800'000'000;
    test.InitTest();
    EXPECT_EQ(test.val1, 4);
}

using MessagesTest = ServicesFixture;

// Passes messages straight to the handler, so delivery and timing play no part. A value handler
// runs when its key is present, while general subscribers hear of both messages.
TEST_F(MessagesTest, IntHandlersAndClearCallbacks) {
    MakeServices();
    FirebaseMessages::Init(services->push());
    std::vector<int> values;
    std::vector<std::string> seen;
    FirebaseMessages::AddFCMIntValueHandler("level", [&](int v) { values.push_back(v); });
    auto id = FirebaseMessages::OnMessageReceived.Subscribe([&](const FirebaseMessage& m) { seen.push_back(m.messageId); });

    FirebaseMessage message;
    message.messageId = "m1";
    message.data["level"] = "25";
    FirebaseMessages::OnMessageReceivedHandler(message);
    message.messageId = "m2";
    // Without the key the integer handler is skipped, so values keeps its single 25 while seen
    // gains "m2".
    message.data.erase("level");
    FirebaseMessages::OnMessageReceivedHandler(message);
    EXPECT_EQ(values, std::vector<int>{25});
    EXPECT_EQ(seen, (std::vector<std::string>{"m1", "m2"}));
    // Text that is not a number is not turned into 0 here; the exception reaches whoever delivered
    // the message.
    message.data["level"] = "lots";
    EXPECT_THROW(FirebaseMessages::OnMessageReceivedHandler(message), std::invalid_argument);

    FirebaseMessages::ClearCallbacks();
    EXPECT_FALSE(FirebaseMessages::IsConnected());
    EXPECT_TRUE(FirebaseMessages::onMessageReceivedCallbacks.empty());
    EXPECT_EQ(services->push().messageReceived.size(), 0u) << "no message reaches the SDK until Init again";
    // The event is static and the subscriber refers to the local list seen, so it is removed
    // before the test returns.
    FirebaseMessages::OnMessageReceived.Unsubscribe(id);
}

// Init starts the work, but the subscription follows once a token has arrived, so the test runs
// frames until the topic appears.
TEST_F(MessagesTest, TokenSubscribesToTheConfigurationTopic) {
    MakeServices();
    FirebaseMessages::Init(services->push());
    ASSERT_TRUE(RunUntil([&] { return pushService->IsSubscribed("PUSH_RC"); }));
}

}  // namespace
}  // namespace services_sdk_test
