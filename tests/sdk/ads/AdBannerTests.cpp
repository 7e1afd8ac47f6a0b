// The banner controller: show, hide and reposition sequences against the
// SDK's load reports.
#include "AdsTestSupport.h"

#include "sdk/ads/AdBanner.h"

using namespace adstest;
using Ostrel::Ads::AdBanner;
using Ostrel::Ads::Advertising;
using Ostrel::Core::BannerPosition;

namespace {
// The event is raised on another thread and handled through the main-thread queue, so a test has
// to run frames, usually with Drain, before it checks the effect.
void SdkBannerLoaded() {
    FromSdkThread([] { platform::AdMediation::Events().OnBannerAdLoaded.Raise(); });
}
}  // namespace

TEST_F(AdsTest, ShowBeforeAnyLoadLoadsAndShowsOnArrival) {
    StartAds();
    network->ClearCalls();
    Advertising::ShowBanner(BannerPosition::BOTTOM);
    // Even the first load is preceded by a destroy. The number in the text is the platform's
    // position value, 2 for the bottom and 1 for the top.
    EXPECT_EQ(network->Calls(), (std::vector<std::string>{"DestroyBanner", "LoadBanner(2)"}));
    EXPECT_EQ(BusCount("OnAdvertisingBannerShow"), 0);
    network->ClearCalls();
    SdkBannerLoaded();
    Drain();
    EXPECT_EQ(network->Calls(), std::vector<std::string>{"DisplayBanner"});
    // The last two bus events are enough here: the show is reported after the load has arrived,
    // not at the time of the request.
    EXPECT_EQ(BusSince(busEvents.size() - 2),
              (std::vector<std::string>{"OnAdvertisingBannerLoaded", "OnAdvertisingBannerShow"}));
}

TEST_F(AdsTest, HideBeforeTheLoadArrivesKeepsTheBannerHidden) {
    StartAds();
    Advertising::ShowBanner(BannerPosition::BOTTOM);
    Advertising::HideBanner();
    network->ClearCalls();
    SdkBannerLoaded();
    Drain();
    // The hide is remembered while the load is under way. When the banner arrives the controller
    // answers with a hide instead of a display, yet still marks it as loaded, so the later show
    // needs no new load.
    EXPECT_EQ(network->Calls(), std::vector<std::string>{"HideBanner"});
    EXPECT_EQ(BusCount("OnAdvertisingBannerShow"), 0);
    EXPECT_TRUE(AdBanner::isLoaded);

    network->ClearCalls();
    Advertising::ShowBanner();  // default position: the loaded bottom banner
    EXPECT_EQ(network->Calls(), std::vector<std::string>{"DisplayBanner"});
}

TEST_F(AdsTest, MovingAShownBannerReloadsItAtTheNewPlace) {
    StartAds();
    Advertising::ShowBanner(BannerPosition::BOTTOM);
    SdkBannerLoaded();
    Drain();
    network->ClearCalls();
    Advertising::ShowBanner(BannerPosition::TOP);
    // A new position means destroy and load again, and isLoaded drops to false until the new
    // banner arrives. A display before that would have nothing to show.
    EXPECT_EQ(network->Calls(), (std::vector<std::string>{"DestroyBanner", "LoadBanner(1)"}));
    EXPECT_FALSE(AdBanner::isLoaded);
    network->ClearCalls();
    SdkBannerLoaded();
    Drain();
    EXPECT_EQ(network->Calls(), std::vector<std::string>{"DisplayBanner"});
    EXPECT_EQ(AdBanner::currentBannerPosition, 1);
}

TEST_F(AdsTest, ShowBannerOnLoadLoadsAtStartUp) {
    // Both settings must be made before StartAds, which installs the config and runs the start-up
    // that reads it.
    config.showBannerOnLoad = true;
    config.default_banner_position = BannerPosition::TOP;
    StartAds();
    EXPECT_EQ(network->Count("LoadBanner(1)"), 1);
    network->ClearCalls();
    SdkBannerLoaded();
    Drain();
    EXPECT_EQ(network->Calls(), std::vector<std::string>{"DisplayBanner"});
}

TEST_F(AdsTest, FailedBannerLoadIsOnlyReported) {
    StartAds();
    Advertising::ShowBanner(BannerPosition::BOTTOM);
    network->ClearCalls();
    engine::LogCapture capture;
    FromSdkThread([] { platform::AdMediation::Events().OnBannerAdLoadFailed.Raise({509, "Banner - No ads to show"}); });
    // The call list was cleared before the failure, so anything recorded during this second would
    // be a new attempt.
    Seconds(1.0f);
    EXPECT_EQ(BusCount("OnAdvertisingBannerLoadFailed"), 1);
    EXPECT_FALSE(AdBanner::isLoaded);
    EXPECT_TRUE(network->Calls().empty()) << "no retry";
    EXPECT_TRUE(capture.Contains("No ads to show", engine::LogLevel::Warning));
}
