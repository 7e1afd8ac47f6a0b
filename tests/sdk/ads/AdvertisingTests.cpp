// The ads manager: start-up with consent, the duplicate guard, requests before
// start-up, console requests on the bus and impression forwarding.
#include "AdsTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Resources.h"
#include "sdk/ads/AdInterstitial.h"
#include "sdk/privacy/Prefs.h"

using namespace adstest;
using Ostrel::Ads::Advertising;
using Ostrel::Core::ConsoleCommandParams;
using Ostrel::Core::EventSystem;
using Ostrel::Core::Privacy::UserPrivacyConsentStatus;

namespace {
// Takes the list by value, so the recorder's own calls stay untouched. The min keeps resize from
// growing a short list: with four calls and n of 6 it stays at four, where a bare resize would add
// two empty strings and blur the failure message.
std::vector<std::string> Prefix(std::vector<std::string> v, size_t n) {
    v.resize(std::min(n, v.size()));
    return v;
}
}  // namespace

// Every status gets a complete start-up of its own, and the recorded calls are compared as an
// ordered list. The point is the order: consent and all the meta data have to be with the network
// before Init, which is the sixth entry.
TEST_F(AdsTest, StartUpPassesConsentMetaDataAndUnitsInOrder) {
    struct Case {
        int status;
        const char* consent;
        const char* doNotSell;
    };
    // Only status 3 counts as consent. The two flags are opposites in every row: status 3 gives
    // SetConsent(true) with do_not_sell=false, while 0, 1 and 2 give false with true.
    const Case cases[] = {{0, "false", "true"}, {1, "false", "true"}, {2, "false", "true"}, {3, "true", "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Restarts the fixture by hand for each row. gtest calls SetUp once before the body and
        // TearDown once after it, so a TearDown and SetUp pair inside the loop keeps them
        // balanced. The single OnAdvertisingInitialized expected per row depends on this fresh
        // start.
        TearDown();
        SetUp();
        // Stored before StartAds, since the consent calls checked below are made during start-up.
        Ostrel::Core::Privacy::Prefs::SetUserPrivacyConsentStatus(static_cast<UserPrivacyConsentStatus>(c.status));
        bool calledBack = false;
        // The handler is a static of Advertising and holds a reference to this pass's local, so it
        // is set before StartAds and is expected to have run by the time the checks below are
        // reached.
        Advertising::OnInitialized = [&] { calledBack = true; };
        StartAds();
        // Only the first six calls are compared, so loads that a start-up may add after Init do
        // not matter here.
        EXPECT_EQ(Prefix(network->Calls(), 6),
                  (std::vector<std::string>{std::string("SetConsent(") + c.consent + ")",
                                            std::string("SetMetaData(do_not_sell=") + c.doNotSell + ")",
                                            "SetMetaData(AdMob_TFUA=false)", "SetMetaData(UnityAds_COPPA=false)",
                                            "SetMetaData(Pangle_COPPA=0)",
                                            "Init(test-app-key:interstitial,rewarded_video,banner)"}));
        EXPECT_TRUE(Advertising::IsInitialized());
        EXPECT_TRUE(calledBack);
        EXPECT_EQ(BusCount("OnAdvertisingInitialized"), 1);
    }
}

TEST_F(AdsTest, SecondManagerLogsTwoLinesAndRemovesItself) {
    StartAds();
    // Capturing starts after the first manager is up, so the text found below can only come from
    // the duplicate.
    engine::LogCapture capture;
    auto* second = engine::GameObject::Create("Advertising 2")->AddComponent<Advertising>();
    // The object is followed through a Ref because it is expected to be gone after the tick; the
    // Ref then tests false, while the raw pointer must not be used any more.
    engine::Ref<engine::GameObject> secondObject = second->gameObject();
    engine::FrameLoop::Tick();
    EXPECT_FALSE(secondObject) << "the duplicate's object is destroyed";
    EXPECT_TRUE(capture.Contains("[Ads] Advertising spawned more than once, destroying duplicate\n[Ads] Please make "
                                 "sure to only have one Advertising script",
                                 engine::LogLevel::Error));
    EXPECT_EQ(network->Count("Init(test-app-key:interstitial,rewarded_video,banner)"), 1);

    // The first keeps working, also after a scene change.
    engine::SceneManager::RegisterSceneBuilder("Other", [](engine::Scene&) {});
    // The builder leaves the new scene empty, so a banner request after the load can only be
    // served by the first manager, which has to outlive its scene.
    engine::SceneManager::LoadScene("Other");
    Frames(2);
    network->ClearCalls();
    Advertising::ShowBanner(Ostrel::Core::BannerPosition::TOP);
    EXPECT_EQ(network->Count("LoadBanner(1)"), 1);
}

// Requests and added callbacks are dropped without a queue, and the ready queries answer false.
// Reading the time limit is the exception: it throws std::logic_error, as there is no value to
// give back.
TEST_F(AdsTest, RequestsBeforeStartUpAreDropped) {
    int rewardCalls = 0;
    auto callback = Ostrel::Ads::AdBoolCallback::Bind(this, "reward", [&](bool) { ++rewardCalls; });
    Advertising::AddVideoRewardCallback(callback);
    Advertising::ShowInterstitial(true);
    Advertising::ShowRewardedVideo();
    Advertising::ShowBanner();
    // The network has a video from here on, so the false from IsRewardedVideoReady comes from the
    // missing start-up and not from an empty network.
    network->rewardedAvailable = true;
    EXPECT_FALSE(Advertising::IsInterstitialReady(true));
    EXPECT_FALSE(Advertising::IsRewardedVideoReady(true));
    EXPECT_THROW(Advertising::TimeLimitInterstitial(), std::logic_error);
    EXPECT_TRUE(network->Calls().empty());

    StartAds();
    Advertising::ShowRewardedVideo();
    // The reward is raised before the close, both away from the main thread. The half second of
    // frames that follows gives the manager time to hand the result over.
    FromSdkThread([] { platform::AdMediation::Events().OnRewardedVideoAdRewarded.Raise({"p", "r", 1}); });
    FromSdkThread([] { platform::AdMediation::Events().OnRewardedVideoAdClosed.Raise(); });
    Seconds(0.5f);
    // The fixture's own record proves that a reward was really given. Without it, the zero in the
    // next check could also mean that the video never paid out.
    EXPECT_EQ(rewards, std::vector<bool>{true}) << "the video was rewarded";
    EXPECT_EQ(rewardCalls, 0) << "a callback added before start-up is not kept";
}

TEST_F(AdsTest, PacingPropertiesChangeTheSharedRecordInMemory) {
    StartAds();
    // One value is read back from GameConfig and the other through the manager, so between them
    // the checks cover the write to the shared record and the read through the property.
    Advertising::SetTimeLimitInterstitial(5);
    Advertising::SetTimeLimitRewardedVideo(7);
    EXPECT_EQ(Ostrel::Core::GameConfig::Instance().interstitial_time_between, 5);
    EXPECT_EQ(Advertising::TimeLimitRewardedVideo(), 7);
}

TEST_F(AdsTest, ConsoleAndRecordRequestsOnTheBus) {
    // Set before StartAds, because the first interstitial load has to come from start-up.
    config.interstitialMode = Ostrel::Core::InterstitialMode::AutoLoad;
    StartAds();
    // Raises an event by its text name with a record of words, the form in which a typed command
    // arrives. The record is a local, so it lives only for the length of the CallEvent.
    auto console = [](const char* event, std::vector<std::string> words) {
        ConsoleCommandParams params(std::move(words));
        EventSystem::CallEvent(event, params);
    };

    struct BannerCase {
        std::vector<std::string> words;
        std::vector<std::string> calls;
    };
    // The rows depend on each other, as the banner position carries over. "2" expects no calls
    // only because "bottom" came just before it, and "1" then moves the banner back up. Names
    // match in either case, numbers work too, and words after the first are ignored. Keep the
    // order when adding rows.
    const BannerCase banners[] = {
        {{"TOP"}, {"DestroyBanner", "LoadBanner(1)"}},
        {{"bottom"}, {"DestroyBanner", "LoadBanner(2)"}},
        {{"2"}, {}},  // already asked for the bottom
        {{"1", "ignored"}, {"DestroyBanner", "LoadBanner(1)"}},
        {{"sideways"}, {"DestroyBanner", "LoadBanner(0)"}},  // unknown word: position 0
        {{}, {}},                                             // no words: nothing
    };
    for (const BannerCase& c : banners) {
        SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
        network->ClearCalls();
        engine::LogCapture capture;
        console("AdvertisingShowBanner", c.words);
        EXPECT_EQ(network->Calls(), c.calls);
        if (!c.words.empty() && c.words[0] == "sideways") {
            EXPECT_TRUE(capture.Contains("sideways", engine::LogLevel::Warning));
        }
    }

    // The interstitial: a first load came from start-up; make it ready and show once.
    FromSdkThread([] { platform::AdMediation::Events().OnInterstitialAdReady.Raise(); });
    // The ready event was raised off the main thread, so it has to be drained before the show
    // request can see a loaded ad.
    Drain();
    network->ClearCalls();
    console("AdvertisingShowInterstitial", {});
    EXPECT_EQ(network->Count("ShowInterstitial"), 1) << "no words: shown when the time allows (first one)";

    // The show above used up the loaded ad, so another one is reported ready for the word cases.
    FromSdkThread([] { platform::AdMediation::Events().OnInterstitialAdReady.Raise(); });
    Drain();
    struct InterstitialCase {
        const char* word;
        int shows;
    };
    // So soon after the last show, only the word true, in whatever letter case, brings up another
    // ad. "TrUe" stands last so that the two refused words meet the same ready ad and do not fail
    // merely for lack of one.
    const InterstitialCase words[] = {{"yes", 0}, {"FALSE", 0}, {"TrUe", 1}};
    for (const InterstitialCase& c : words) {
        SCOPED_TRACE(c.word);
        network->ClearCalls();
        console("AdvertisingShowInterstitial", {c.word});
        EXPECT_EQ(network->Count("ShowInterstitial"), c.shows);
    }

    network->rewardedAvailable = true;
    network->ClearCalls();
    console("AdvertisingShowRewardedVideo", {"whatever"});
    // The event takes its own record type as well as console words. Neither the word "whatever"
    // nor the false in this record holds the video back, hence two shows.
    Ostrel::Core::AdvertisingShowRewardedVideoEventArgs record(false);
    EventSystem::CallEvent("AdvertisingShowRewardedVideo", record);
    EXPECT_EQ(network->Count("ShowRewardedVideo"), 2);
}

TEST_F(AdsTest, RequestRecordsAndBadRecords) {
    StartAds();
    network->ClearCalls();
    Ostrel::Core::AdvertisingShowBannerEventArgs top(Ostrel::Core::BannerPosition::TOP);
    EventSystem::CallEvent(Ostrel::Core::OstrelEvent::AdvertisingShowBanner, top);
    EXPECT_EQ(network->Count("LoadBanner(1)"), 1);

    // Another record kind is ignored; no record at all is logged by the bus.
    Ostrel::Core::OnAdRewVidRewardedEventArgs unrelated(true);
    network->ClearCalls();
    // A valid record, but of another event's type. The banner handler has to check the type before
    // it reads a position from it.
    EventSystem::CallEvent(Ostrel::Core::OstrelEvent::AdvertisingShowBanner, unrelated);
    EXPECT_TRUE(network->Calls().empty());
    engine::LogCapture capture;
    EventSystem::CallEvent(Ostrel::Core::OstrelEvent::AdvertisingShowInterstitial);
    EXPECT_TRUE(capture.Contains("AdvertisingShowInterstitial", engine::LogLevel::Error));
    EXPECT_TRUE(network->Calls().empty());
}

TEST_F(AdsTest, ImpressionsReachTheBusOnTheMainThread) {
    StartAds();
    // The records are shared because they are raised on the SDK thread and read later on the main
    // thread.
    auto withRevenue = std::make_shared<platform::ImpressionData>();
    withRevenue->adUnit = "rewarded_video";
    withRevenue->adNetwork = "gullwing";
    withRevenue->instanceName = "Bidding";
    withRevenue->revenue = 0.0162;
    withRevenue->lifetimeRevenue = 0.25;
    // Both revenue fields are left unset on purpose: they have to arrive as empty optionals, not
    // as 0.
    auto withoutRevenue = std::make_shared<platform::ImpressionData>();
    withoutRevenue->adUnit = "banner";
    withoutRevenue->adNetwork = "harbour_house";
    withoutRevenue->instanceName = "Default";

    FromSdkThread([&] {
        auto& e = platform::AdMediation::Events();
        e.OnImpressionSuccess.Raise(withRevenue);
        e.OnImpressionSuccess.Raise(nullptr);  // a service that could not build a record
        e.OnImpressionSuccess.Raise(withoutRevenue);
    });
    EXPECT_TRUE(impressions.empty()) << "nothing is raised off the main thread";
    engine::FrameLoop::Tick();
    EXPECT_EQ(impressions.size(), 1u) << "one hand-over per frame";
    // Three raises end as two impressions: the null one is dropped, and the record after it still
    // gets through.
    Drain();
    ASSERT_EQ(impressions.size(), 2u);

    // The adNetwork value fills both ad_source and ad_network, and instanceName ends up in
    // ad_format. Platform and currency are fixed texts, so USD is present even when there is no
    // revenue.
    const auto& a = impressions[0];
    EXPECT_EQ(a.ad_platform, "ironSource");
    EXPECT_EQ(a.ad_source, "gullwing");
    EXPECT_EQ(a.ad_network, "gullwing");
    EXPECT_EQ(a.ad_unit_name, "rewarded_video");
    EXPECT_EQ(a.ad_format, "Bidding");
    EXPECT_EQ(a.currency, "USD");
    EXPECT_EQ(a.revenue, std::optional<double>(0.0162));
    EXPECT_EQ(a.lifeTimeRevenue, std::optional<double>(0.25));

    const auto& b = impressions[1];
    EXPECT_FALSE(b.revenue.has_value());
    EXPECT_FALSE(b.lifeTimeRevenue.has_value());
    EXPECT_EQ(b.currency, "USD");
    EXPECT_EQ(b.ad_unit_name, "banner");
}

TEST_F(AdsTest, AppPauseReachesTheSdkOnlyAfterStartUp) {
    // Built by hand instead of with StartAds, because the first pause has to fall between adding
    // the component and its Start, which runs in the first Tick.
    engine::GameObject::Create("Advertising")->AddComponent<Advertising>();
    Ostrel::Core::GameConfig::SetInstance(config);
    engine::FrameLoop::SendApplicationPause(true);  // before Start ran
    EXPECT_EQ(network->Count("Pause(true)"), 0);
    engine::FrameLoop::Tick();
    engine::FrameLoop::SendApplicationPause(true);
    engine::FrameLoop::SendApplicationPause(false);
    // A count of one also shows that the early pause was not kept and replayed after start-up;
    // that would make it two.
    EXPECT_EQ(network->Count("Pause(true)"), 1);
    EXPECT_EQ(network->Count("Pause(false)"), 1);
}

TEST_F(AdsTest, MissingConfigurationLeavesAdsOff) {
    // An assets folder without the record.
    auto emptyAssets = dataDir / "assets";
    std::filesystem::create_directories(emptyAssets / "Resources");
    engine::Resources::SetAssetsRoot(emptyAssets);
    // Drops the loaded record, so that the next use has to load it again from the folder that
    // lacks it.
    Ostrel::Core::GameConfig::ResetInstance();
    engine::LogCapture capture;
    engine::GameObject::Create("Advertising")->AddComponent<Advertising>();
    engine::FrameLoop::Tick();
    // Put back before the checks, so the empty folder is in use only for the tick that needs it.
    engine::Resources::SetAssetsRoot({});
    EXPECT_TRUE(capture.Contains("Failed to load GameConfig", engine::LogLevel::Error));
    EXPECT_FALSE(Advertising::IsInitialized());
    EXPECT_TRUE(network->Calls().empty());
    Advertising::ShowInterstitial(true);  // still nothing, and no crash
    EXPECT_TRUE(network->Calls().empty());
}
