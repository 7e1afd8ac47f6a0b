// The simulated ads: the overlay, the three templates and their timing, and
// the banner hidden for a full-screen ad and restored after it.
#include "AdsTestSupport.h"

#include "engine/core/Find.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/UiSystems.h"
#include "sdk/ads/AdBanner.h"
#include "sdk/ads/AdInterstitial.h"
#include "sdk/ads/AdsTypes.h"
#include "sdk/ads/FakeAdsAgent.h"
#include "sdk/ads/FakeInterstitialAd.h"
#include "sdk/ads/FakeRewardedVideoAd.h"

using namespace adstest;
using Ostrel::Ads::AdBanner;
using Ostrel::Ads::Advertising;
using Ostrel::Ads::FakeAdsAgent;
using Ostrel::Ads::FakeInterstitialAd;
using Ostrel::Ads::FakeRewardedVideoAd;
using Ostrel::Core::BannerPosition;

namespace {

// Prepares a configuration with simulated ads but does not start the manager. Each test calls
// StartAds itself and can change the configuration before that, as the missing template test does.
class FakeAdsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The type registry is a singleton that outlives the tests, so a static initialiser
        // registers the types once per process, however many tests run SetUp.
        static bool registered = [] {
            engine::RegisterUiTypes(engine::TypeRegistry::Instance());
            Ostrel::Ads::RegisterAdsTypes(engine::TypeRegistry::Instance());
            return true;
        }();
        (void)registered;
        // A fixed seed makes the random delays the same in every run.
        engine::Random::InitState(1234);
        config.UseFakeAds = true;
        config.fakeBannerTemplate = "Prefabs/FakeAds/FakeBanner";
        config.fakeInterstitialTemplate = "Prefabs/FakeAds/FakeInterstitial";
        config.fakeRewardedVideoTemplate = "Prefabs/FakeAds/FakeRewardedVideo";
    }
    // Needs an active agent, so call it only after StartAds.
    FakeAdsAgent& Agent() {
        FakeAdsAgent* agent = FakeAdsAgent::Active();
        EXPECT_NE(agent, nullptr);
        return *agent;
    }
    /// Frames until `done`; the seconds of the virtual clock it took, or -1.
    float SecondsUntil(const std::function<bool()>& done, float limit = 10.0f) {
        float start = engine::Time::realtimeSinceStartup();
        // The limit is turned into frames at 60 a second, so 10 seconds means at most 600 ticks.
        // The condition is tested after each tick: one that already holds still costs a frame and
        // returns a small time, not 0. Callers can therefore tell success from the -1 of a timeout
        // by its sign.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            engine::FrameLoop::Tick();
            if (done()) return engine::Time::realtimeSinceStartup() - start;
        }
        return -1.0f;
    }
    // Looks the copy up anew on each call, since copies are destroyed and replaced between shows.
    // Gives null while none is placed.
    FakeInterstitialAd* Interstitial() {
        auto copy = Agent().spawnedInterstitial;
        return copy ? copy->GetComponent<FakeInterstitialAd>() : nullptr;
    }
    FakeRewardedVideoAd* Rewarded() {
        auto copy = Agent().spawnedRewardedVideo;
        return copy ? copy->GetComponent<FakeRewardedVideoAd>() : nullptr;
    }
};

TEST_F(FakeAdsTest, OverlayIsAPersistentCanvasAboveTheGame) {
    StartAds();
    EXPECT_TRUE(platform::AdMediation::IsPlatformUnsupported());
    EXPECT_TRUE(network->Calls().empty()) << "the ad network is not contacted";
    engine::GameObject* overlay = engine::GameObject::Find("FakeAdCanvas");
    ASSERT_NE(overlay, nullptr);
    auto* canvas = overlay->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, engine::ui::Canvas::kSystemOverlayOrder + 10) << "above every canvas of the game";
    EXPECT_NE(overlay->GetComponent<engine::ui::GraphicRaycaster>(), nullptr);

    // Shown before the scene change, so that the load has to carry over a banner in use as well as
    // the canvas it belongs to.
    Advertising::ShowBanner(BannerPosition::BOTTOM);
    engine::SceneManager::RegisterSceneBuilder("Other", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Other");
    Frames(3);
    EXPECT_TRUE(Agent().fakeAdsCanvasObject) << "the overlay survives scene loads";
    EXPECT_TRUE(Agent().spawnedBanner);
    EXPECT_TRUE(Agent().spawnedBanner->activeSelf());
}

TEST_F(FakeAdsTest, InterstitialIsReadyHalfASecondToOneAndAHalfAfterEachLoad) {
    StartAds();  // AutoLoad: the first copy is placed at start-up
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Round 0 measures the copy placed at start-up. Later rounds clear the flag first; left
        // true from the round before, it would end the wait after a single frame.
        if (round > 0) {
            Ostrel::Ads::AdInterstitial::isLoaded = false;
            Agent().LoadInterstitial();
        }
        float readyAfter = SecondsUntil([] { return Ostrel::Ads::AdInterstitial::isLoaded; });
        EXPECT_GE(readyAfter, 0.5f);
        // The upper bound is the longest delay of 1.5 s plus 0.05 s, which is three frames at 60 a
        // second, as readiness is only noticed at a tick.
        EXPECT_LE(readyAfter, 1.55f);
    }
}

TEST_F(FakeAdsTest, InterstitialSpinsOnceThenOffersItsCloseButton) {
    StartAds();
    ASSERT_GE(SecondsUntil([] { return Ostrel::Ads::AdInterstitial::isLoaded; }), 0.0f);
    FakeInterstitialAd* ad = Interstitial();
    ASSERT_NE(ad, nullptr);
    // The copy is in place from the load onwards, so being ready must not make it visible.
    EXPECT_FALSE(ad->backgroundImage->enabled()) << "nothing shows before the show";
    EXPECT_FALSE(ad->closeButton->gameObject()->activeSelf());

    int closed = 0;
    Advertising::AddInterstitialClosedCallback(Ostrel::Ads::AdAction::Bind(this, "closed", [&] { ++closed; }));
    // Marks the current end of the bus record, so that start-up and load events stay out of the
    // comparison.
    size_t mark = busEvents.size();
    Advertising::ShowInterstitial();
    EXPECT_EQ(BusSince(mark), (std::vector<std::string>{"OnAdvertisingInterstitialShow",
                                                        "OnAdvertisingInterstitialShowSucceeded"}));
    EXPECT_TRUE(ad->backgroundImage->enabled());
    EXPECT_TRUE(ad->interstitialText->enabled());

    // A full turn takes 360 / 120 = 3 s, and with the 0.5 s wait the button appears at 3.5 s. The
    // tolerance of 0.1 s is six frames.
    float usable = SecondsUntil([&] { return ad->closeButton->gameObject()->activeSelf(); });
    EXPECT_NEAR(usable, 3.5f, 0.1f) << "0.5 s wait plus a full turn at 120 degrees a second";
    // The angle stops at exactly one turn; the last step must not carry it past 360.
    EXPECT_FLOAT_EQ(ad->spun(), 360.0f);

    // Tapped like a player would, through the pointer system and the overlay's raycaster.
    engine::Ref<engine::GameObject> copy = ad->gameObject();
    auto* pointer = engine::ui::PointerEventSystem::current();
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->Click(ad->closeButton->gameObject()));
    engine::FrameLoop::Tick();
    EXPECT_FALSE(copy);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialClosed"), 1);
    EXPECT_TRUE(Agent().spawnedInterstitial) << "AutoLoad places the next copy at once";
}

TEST_F(FakeAdsTest, RewardedVideoClosedEarlyGivesNothingClosedWhenFullGivesTheReward) {
    StartAds();
    // Both callbacks write to the same list, so the comparison also fixes their order: the reward
    // result comes before the close.
    std::vector<std::string> outcome;
    Advertising::AddVideoRewardCallback(Ostrel::Ads::AdBoolCallback::Bind(
        this, "reward", [&](bool r) { outcome.push_back(r ? "reward:true" : "reward:false"); }));
    Advertising::AddVideoClosedCallback(Ostrel::Ads::AdAction::Bind(this, "closed", [&] { outcome.push_back("closed"); }));

    EXPECT_TRUE(Advertising::IsRewardedVideoReady(true)) << "the simulated network always has one";
    Advertising::ShowRewardedVideo();
    ASSERT_NE(Rewarded(), nullptr);
    // After 2 s the bar has had its 1 s wait and 1 s of growth, about 150 of 405 units, so it is
    // well short of the reward.
    Seconds(2.0f);
    EXPECT_FALSE(Rewarded()->reward);
    Rewarded()->Close();
    // The outcome is not read straight after Close; half a second of frames lets both callbacks
    // arrive.
    Seconds(0.5f);
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:false", "closed"}));
    EXPECT_EQ(BusCount("OnAdvertisingRewardedVideoStarted"), 1);

    outcome.clear();
    Advertising::ShowRewardedVideo();
    FakeRewardedVideoAd* second = Rewarded();
    ASSERT_NE(second, nullptr);
    float full = SecondsUntil([&] { return second->reward; });
    // The time is 1 + 405 / 150 = 3.7 s. The width check below shows that the bar stops at exactly
    // 405 units.
    EXPECT_NEAR(full, 3.7f, 0.1f) << "1 s, then 405 units at 150 a second";
    EXPECT_FLOAT_EQ(second->imageRectTransform->rect().width, 405.0f);
    second->Close();
    Seconds(0.5f);
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:true", "closed"}));
}

TEST_F(FakeAdsTest, HiddenBannerComesBackAfterAFullScreenAd) {
    StartAds();
    Advertising::ShowBanner(BannerPosition::BOTTOM);
    Frames(2);
    ASSERT_TRUE(Agent().spawnedBanner);
    EXPECT_TRUE(AdBanner::isLoaded);
    EXPECT_TRUE(Agent().spawnedBanner->activeSelf());

    Advertising::ShowRewardedVideo();
    // The flag remembers that the video hid a banner that was on display. Closing the video uses
    // it to bring the banner back and then clears it.
    EXPECT_TRUE(Agent().wasBannerEnabled);
    EXPECT_FALSE(Agent().spawnedBanner->activeSelf()) << "out of the video's way";
    Seconds(0.5f);
    Rewarded()->Close();
    Seconds(0.5f);
    EXPECT_FALSE(Agent().wasBannerEnabled);
    EXPECT_TRUE(Agent().spawnedBanner->activeSelf()) << "displayed again after the video";

    // A banner the game hid before the video stays hidden after it.
    Advertising::HideBanner();
    Seconds(31.0f);
    Advertising::ShowRewardedVideo();
    ASSERT_TRUE(Rewarded());
    // The banner was already hidden when this video began, so nothing is remembered and the close
    // has nothing to restore.
    EXPECT_FALSE(Agent().wasBannerEnabled);
    Seconds(0.5f);
    Rewarded()->Close();
    Seconds(0.5f);
    EXPECT_FALSE(Agent().spawnedBanner->activeSelf()) << "the game had hidden it";
}

TEST_F(FakeAdsTest, BannerAtTheTopAndMovedBack) {
    StartAds();
    Advertising::ShowBanner(BannerPosition::TOP);
    Frames(2);
    // The first copy is kept at hand to see it end, since spawnedBanner refers to another copy
    // after the move.
    auto top = Agent().spawnedBanner;
    ASSERT_TRUE(top);
    auto* rect = top->GetComponent<engine::ui::RectTransform>();
    // Pivot and both anchors sit at the middle of the top edge, with y pointing up, so the banner
    // hangs down from there. At the bottom the pivot is (0.5, 0) instead.
    EXPECT_EQ(rect->pivot, engine::Vector2(0.5f, 1.0f));
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0.5f, 1.0f));
    EXPECT_EQ(rect->anchorMax, engine::Vector2(0.5f, 1.0f));

    Advertising::ShowBanner(BannerPosition::BOTTOM);
    Frames(3);
    EXPECT_FALSE(top) << "the top copy is gone";
    ASSERT_TRUE(Agent().spawnedBanner);
    EXPECT_EQ(Agent().spawnedBanner->GetComponent<engine::ui::RectTransform>()->pivot, engine::Vector2(0.5f, 0.0f));
    // The loaded flag is a static shared by both copies. The old copy goes away after the new one
    // was asked for, so its clean-up must leave the flag alone.
    EXPECT_TRUE(AdBanner::isLoaded) << "the old copy's end does not unload the new one";
    EXPECT_TRUE(Agent().spawnedBanner->activeSelf());
}

TEST_F(FakeAdsTest, MissingTemplateIsLoggedAndThatAdNeverShows) {
    config.fakeInterstitialTemplate = "Prefabs/FakeAds/NoSuchAd";
    config.fakeRewardedVideoTemplate = "";
    // With OnDemand the load starts with the show request, so the missing copy turns up as a load
    // timeout reported to the failed callback.
    config.interstitialMode = Ostrel::Core::InterstitialMode::OnDemand;
    // Opened before StartAds, because the template warnings are logged during start-up.
    engine::LogCapture capture;
    StartAds();
    EXPECT_TRUE(capture.Contains("NoSuchAd", engine::LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("rewarded video", engine::LogLevel::Warning));

    std::vector<std::string> failures;
    Advertising::AddInterstitialFailedCallback(
        Ostrel::Ads::AdFailedCallback::Bind(this, "failed", [&](std::string m, int32_t) { failures.push_back(m); }));
    Advertising::ShowInterstitial();
    Seconds(1.5f);
    EXPECT_EQ(failures, std::vector<std::string>{"load_timeout"});

    Advertising::ShowRewardedVideo();
    Seconds(1.0f);
    EXPECT_FALSE(Agent().spawnedRewardedVideo);
    // A video without a copy must not announce a start either, or listeners would wait for a close
    // that never comes.
    EXPECT_EQ(BusCount("OnAdvertisingRewardedVideoStarted"), 0);
}

}  // namespace
