/*
 * Gives each economy test simulated ads and a real analytics store, both started from scratch.
 * SetUp clears the static state and opens a database named for the running test; TearDown takes
 * the scene down first and then clears the same state again. Tests that need ads call StartAds,
 * after which two counters follow the show callbacks. Events travel from the loggers through the
 * main-thread queue to the client's writer and into the database, so reading them back drains the
 * queue first and flushes second. The remaining helpers find simulated ads among the scene's
 * objects and close them.
 */
#include "EconomyScene.h"

#include "game/ads/AdvertisingHelper.h"
#include "game/missionflow/MissionCurrentData.h"

#include "platform/ads/AdMediation.h"
#include "sdk/ads/Advertising.h"
#include "sdk/ads/AdsTypes.h"
#include "sdk/ads/FakeAdsAgent.h"
#include "sdk/ads/FakeInterstitialAd.h"
#include "sdk/ads/FakeRewardedVideoAd.h"
#include "sdk/core/GameConfig.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/GameAnalyticsSettings.h"

#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/DataFolder.h"

#include <chrono>

namespace menutest {

using namespace engine;
using Ostrel::Ads::AdAction;
using Ostrel::Ads::Advertising;

namespace {

// Runs at both ends of a test. The queue is cleared after the ads have shut down, so work they
// left behind cannot run in the next test.
void ResetAds() {
    Advertising::ResetForRestart();
    platform::AdMediation::Shutdown();
    Ostrel::Core::MainThreadQueue::ClearForTests();
    // The ads manager's time limits live in the configuration record: read it afresh.
    Ostrel::Core::GameConfig::ResetInstance();
}

// Returned by reference, so callers can reset or replace the one shared block.
std::shared_ptr<saltmarrow::AdvertisingSettings>& SwitchBlock() {
    static std::shared_ptr<saltmarrow::AdvertisingSettings> block;
    return block;
}

}  // namespace

void EconomyScene::SetUp() {
    MenuScene::SetUp();
    // A static initialiser runs once per process, so the types are registered once however many
    // tests use the fixture.
    static const bool adsTypes = [] {
        Ostrel::Ads::RegisterAdsTypes(TypeRegistry::Instance());
        return true;
    }();
    (void)adsTypes;
    ResetAds();
    Ostrel::Core::MainThreadQueue::Init();
    saltmarrow::AdvertisingSettings::instance = nullptr;
    SwitchBlock().reset();
    saltmarrow::AdvertisingHelper::lastShowTime = 0;
    saltmarrow::MissionCurrentData::GetOrCreate()->current = 0;
    ::AnalyticsSettings::ResetLimits();
    interstitialsShown = videosShown = 0;

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    analyticsDatabase = DataFolder::persistentDataPath() /
                        (std::string("analytics-") + info->test_suite_name() + "-" + info->name() + ".sqlite");
    // StoredEvents reads the whole file, so events left by an earlier run of the same test would
    // be counted as new.
    std::filesystem::remove(analyticsDatabase);
    platform::AnalyticsOptions options;
    options.database = analyticsDatabase;
    options.flushIntervalSeconds = 0.005;
    analytics = std::make_unique<platform::AnalyticsClient>(options);
    Ostrel::Fire::Analytics::ResetForNewRun();
    Ostrel::Fire::Analytics::SetService(analytics.get());
    Ostrel::Fire::Analytics::Init();
}

void EconomyScene::TearDown() {
    MenuScene::TearDown();
    ResetAds();
    saltmarrow::AdvertisingSettings::instance = nullptr;
    SwitchBlock().reset();
    saltmarrow::AdvertisingHelper::lastShowTime = 0;
    ::AnalyticsSettings::ResetLimits();
    // The logging layer holds a plain pointer to the client, so it is detached first. The client
    // is destroyed before its database file is removed.
    Ostrel::Fire::Analytics::SetService(nullptr);
    Ostrel::Fire::Analytics::ResetForNewRun();
    analytics.reset();
    std::error_code ignored;
    std::filesystem::remove(analyticsDatabase, ignored);
}

void EconomyScene::StartAds() {
    GameObject* prefab = AssetDatabase::LoadPrefab("Resources/Prefabs/Ads/Advertising");
    ASSERT_NE(prefab, nullptr);
    Instantiate(prefab)->SetName("Advertising");
    ASSERT_TRUE(StepUntil([] { return Advertising::IsInitialized(); }, 60));
    ASSERT_NE(Ostrel::Ads::FakeAdsAgent::Active(), nullptr) << "the shipped configuration simulates the ads";
    Advertising::AddInterstitialShowCallback(AdAction::Bind(this, "count interstitials", [this] { ++interstitialsShown; }));
    Advertising::AddVideoShowCallback(AdAction::Bind(this, "count videos", [this] { ++videosShown; }));
}

void EconomyScene::DrainQueue() {
    // The result is dropped: a queue that does not empty in time shows up in the caller's own
    // checks.
    StepUntil([] { return Ostrel::Core::MainThreadQueue::PendingCount() == 0; }, 600);
}

std::vector<platform::StoredEvent> EconomyScene::StoredEvents(const std::string& name) {
    DrainQueue();
    EXPECT_TRUE(analytics->Flush(std::chrono::seconds(60)));  // generous: a loaded machine writes slowly
    std::vector<platform::StoredEvent> events;
    for (platform::StoredEvent& e : platform::AnalyticsStore::ReadAll(analyticsDatabase))
        if (name.empty() || e.name == name) events.push_back(std::move(e));
    return events;
}

GameObject* EconomyScene::ShownVideo() {
    for (GameObject* go : AllSceneObjects(false))
        if (go->GetComponent<Ostrel::Ads::FakeRewardedVideoAd>()) return go;
    return nullptr;
}

void EconomyScene::FinishVideo(bool toTheEnd) {
    GameObject* video = ShownVideo();
    ASSERT_NE(video, nullptr) << "no video on screen";
    auto* ad = video->GetComponent<Ostrel::Ads::FakeRewardedVideoAd>();
    // reward turns true once the video has played far enough. For an early close it has to be
    // false still, or the test would be closing a video already earned.
    if (toTheEnd) ASSERT_TRUE(StepUntil([&] { return ad->reward; }, 900)) << "the simulated video never ended";
    else EXPECT_FALSE(ad->reward);
    ad->Close();
    Step(10);  // the SDK's reward and close reports are merged over a few frames
    DrainQueue();
}

bool EconomyScene::CloseInterstitial() {
    // Having the component is not enough: the ad must also be showing, otherwise false is returned
    // and nothing is closed.
    for (GameObject* go : AllSceneObjects(false))
        if (auto* ad = go->GetComponent<Ostrel::Ads::FakeInterstitialAd>(); ad && ad->isShowing()) {
            ad->Close();
            return true;
        }
    return false;
}

// The block is made on first use and then shared, so values set by one case remain for the next
// until SetUp or TearDown drops it. A test with several cases has to set each switch it depends
// on.
saltmarrow::AdvertisingSettings& EconomyScene::Switches() {
    if (!SwitchBlock()) {
        SwitchBlock() = std::make_shared<saltmarrow::AdvertisingSettings>();
        SwitchBlock()->Init();
    }
    return *SwitchBlock();
}

}  // namespace menutest
