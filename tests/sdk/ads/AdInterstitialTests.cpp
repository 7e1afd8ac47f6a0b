// The interstitial controller: readiness and pacing, auto-load versus
// on-demand with its time-out, retries and the order of every report.
#include "AdsTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "sdk/ads/AdInterstitial.h"

using namespace adstest;
using Ostrel::Ads::AdInterstitial;
using Ostrel::Ads::Advertising;
using Ostrel::Core::InterstitialMode;

namespace {
// Only the event is raised; the network's interstitialReady flag stays false. The controller
// therefore takes its readiness from the reports it has received, not from asking the agent.
void SdkReady() {
    FromSdkThread([] { platform::AdMediation::Events().OnInterstitialAdReady.Raise(); });
}
void SdkClosed() {
    FromSdkThread([] { platform::AdMediation::Events().OnInterstitialAdClosed.Raise(); });
}
}  // namespace

// The argument of IsInterstitialReady says whether to ignore the time limit: false applies it and
// true asks only whether an ad is there. The limit counts from the last show, so it cannot block
// the first one.
TEST_F(AdsTest, AutoLoadReadinessFollowsTheLoadAndTheTimeLimit) {
    StartAds();
    EXPECT_EQ(network->Count("LoadInterstitial"), 1) << "AutoLoad loads at start-up";
    EXPECT_FALSE(Advertising::IsInterstitialReady(false));
    EXPECT_FALSE(Advertising::IsInterstitialReady(true)) << "nothing loaded yet";

    SdkReady();
    Drain();
    EXPECT_TRUE(Advertising::IsInterstitialReady(false)) << "first one: no time limit yet";

    int shows = 0;
    Advertising::AddInterstitialShowCallback(Ostrel::Ads::AdAction::Bind(this, "show", [&] { ++shows; }));
    // The mark is the length of the bus log before the show, so BusSince returns only what the
    // show itself adds.
    size_t mark = busEvents.size();
    Advertising::ShowInterstitial();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(BusSince(mark), std::vector<std::string>{"OnAdvertisingInterstitialShow"});
    EXPECT_EQ(network->Count("ShowInterstitial"), 1);
    // No frame has run since the show, so the stored time must equal the current game time.
    EXPECT_FLOAT_EQ(AdInterstitial::lastShowTime, engine::Time::time());

    // Closing loads the next at once, although the 30 s have not passed.
    network->ClearCalls();
    SdkClosed();
    Drain();
    EXPECT_EQ(network->Count("LoadInterstitial"), 1);
    SdkReady();
    Drain();
    EXPECT_FALSE(Advertising::IsInterstitialReady(false)) << "inside the 30 s";
    EXPECT_TRUE(Advertising::IsInterstitialReady(true));
    // 29 s and the few frames of the drains stay below the 30 s limit. The further 1.5 s bring the
    // total to at least 30.5 s, so the test does not depend on the exact frame.
    Seconds(29.0f);
    EXPECT_FALSE(Advertising::IsInterstitialReady(false));
    Seconds(1.5f);
    EXPECT_TRUE(Advertising::IsInterstitialReady(false));
}

TEST_F(AdsTest, SdkEventsArriveOnTheBusInOrder) {
    StartAds();
    SdkReady();
    Drain();
    int closed = 0;
    Advertising::AddInterstitialClosedCallback(Ostrel::Ads::AdAction::Bind(this, "closed", [&] { ++closed; }));
    Advertising::ShowInterstitial();
    // Taken after the show, so that the report of the request itself is left out and only the
    // SDK's four events are compared.
    size_t mark = busEvents.size();
    // All four events are raised before any frame runs. They wait in the queue together, so this
    // checks that their order survives the hand-over.
    FromSdkThread([] {
        auto& e = platform::AdMediation::Events();
        e.OnInterstitialAdOpened.Raise();
        e.OnInterstitialAdShowSucceeded.Raise();
        e.OnInterstitialAdClicked.Raise();
        e.OnInterstitialAdClosed.Raise();
    });
    Drain();
    EXPECT_EQ(BusSince(mark),
              (std::vector<std::string>{"OnAdvertisingInterstitialOpened", "OnAdvertisingInterstitialShowSucceeded",
                                        "OnAdvertisingInterstitialClicked", "OnAdvertisingInterstitialClosed"}));
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsTest, FailedShowReportsButNeverCloses) {
    StartAds();
    SdkReady();
    Drain();
    std::vector<std::pair<std::string, int>> failures;
    // The callback receives the message first and the code second, the reverse of the SDK's error
    // and of lastFailure.
    Advertising::AddInterstitialFailedCallback(Ostrel::Ads::AdFailedCallback::Bind(
        this, "failed", [&](std::string message, int32_t code) { failures.emplace_back(message, code); }));
    Advertising::ShowInterstitial();
    network->ClearCalls();
    FromSdkThread([] { platform::AdMediation::Events().OnInterstitialAdShowFailed.Raise({520, "Show Fail - busy"}); });
    Seconds(1.0f);
    EXPECT_EQ(failures, (std::vector<std::pair<std::string, int>>{{"Show Fail - busy", 520}}));
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialShowFailed"), 1);
    ASSERT_TRUE(lastFailure);
    EXPECT_EQ(*lastFailure, std::make_pair(520, std::string("Show Fail - busy")));
    // A failed show gives no closed report, so code that waits for the end of an ad must listen
    // for the failure as well.
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialClosed"), 0);
    EXPECT_EQ(network->Count("LoadInterstitial"), 0) << "a failed show does not load again";
}

TEST_F(AdsTest, FailedLoadIsRetriedOnceInRealTimeEvenWhilePaused) {
    config.interstitial_time_fail_retry = 2;
    StartAds();
    network->ClearCalls();
    // Game time stops here while frames go on, so a retry that waited on game time would not come
    // at all.
    engine::Time::SetTimeScale(0.0f);
    FromSdkThread([] { platform::AdMediation::Events().OnInterstitialAdLoadFailed.Raise({509, "No ads to show"}); });
    Drain();
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialLoadFailed"), 1);
    ASSERT_TRUE(lastFailure);
    EXPECT_EQ(lastFailure->first, 509);
    // 1.8 s is 108 frames and the next 0.4 s adds 24, so the 2 s wait has to end between the two
    // checks.
    Seconds(1.8f);
    EXPECT_EQ(network->Count("LoadInterstitial"), 0);
    Seconds(0.4f);
    EXPECT_EQ(network->Count("LoadInterstitial"), 1) << "the retry wait runs on real time";
    Seconds(5.0f);
    EXPECT_EQ(network->Count("LoadInterstitial"), 1) << "one retry per failure";
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(AdsTest, OnDemandShowsAtTheFirstCheckAfterTheLoad) {
    config.interstitialMode = InterstitialMode::OnDemand;
    StartAds();
    EXPECT_EQ(network->Count("LoadInterstitial"), 0) << "OnDemand loads nothing ahead";
    // In this mode an ad counts as ready with nothing loaded, because the show request does the
    // loading itself.
    EXPECT_TRUE(Advertising::IsInterstitialReady(true));

    float asked = engine::Time::time();
    Advertising::ShowInterstitial();
    EXPECT_EQ(network->Count("LoadInterstitial"), 1);
    // The wait looks for the ad every 0.1 s. Ready comes after 0.35 s, so the checks at 0.1, 0.2
    // and 0.3 s find nothing and the one at about 0.4 s shows it.
    Seconds(0.35f);
    SdkReady();
    float shownAt = -1.0f;
    // 120 frames are 2 s, longer than the one-second time-out. If no show comes, shownAt stays at
    // -1 and the next check fails instead of the loop running on.
    for (int i = 0; i < 120 && shownAt < 0; ++i) {
        engine::FrameLoop::Tick();
        if (network->Count("ShowInterstitial") == 1) shownAt = engine::Time::time() - asked;
    }
    EXPECT_GE(shownAt, 0.38f) << "the check at about 0.4 s";
    EXPECT_LE(shownAt, 0.5f);
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialShow"), 1);
}

TEST_F(AdsTest, OnDemandTimesOutAfterASecondHoweverLongTheGameHasRun) {
    config.interstitialMode = InterstitialMode::OnDemand;
    StartAds();
    // Half a minute into the game a float clock had drifted enough for each
    // 0.1 s check to take a seventh frame.
    Seconds(30.0f);
    std::vector<std::pair<std::string, int>> failures;
    Advertising::AddInterstitialFailedCallback(Ostrel::Ads::AdFailedCallback::Bind(
        this, "failed", [&](std::string m, int32_t c) { failures.emplace_back(m, c); }));
    // Measured with the double clock, because the tolerance below is only half a frame, about
    // 0.008 s. The failure must come on the 60th frame exactly.
    const double asked = engine::Time::timeAsDouble();
    Advertising::ShowInterstitial();
    double failedAt = -1.0;
    for (int i = 0; i < 200 && failedAt < 0; ++i) {
        engine::FrameLoop::Tick();
        if (!failures.empty()) failedAt = engine::Time::timeAsDouble() - asked;
    }
    // Ten checks 0.1 s apart, then the report: 60 frames at 60 fps.
    EXPECT_NEAR(failedAt, 1.0, 0.5 / 60.0);
    // This message and the code 0 come from the controller itself; the network raised no event
    // here.
    EXPECT_EQ(failures, (std::vector<std::pair<std::string, int>>{{"load_timeout", 0}}));
    auto tail = BusSince(busEvents.size() - 2);
    // One time-out gives two reports, first the failed load and then the failed show, so a
    // listener to both hears of the same request twice.
    EXPECT_EQ(tail, (std::vector<std::string>{"OnAdvertisingInterstitialLoadFailed", "OnAdvertisingInterstitialShowFailed"}));
    EXPECT_FALSE(withRecord.back()) << "the time-out reports carry no record";

    // A late ready still counts: the next show passes at once.
    SdkReady();
    Drain();
    network->ClearCalls();
    // The late ad is kept as loaded, so this request reaches the network within the call, with no
    // frame run and no new wait.
    Advertising::ShowInterstitial();
    EXPECT_EQ(network->Count("ShowInterstitial"), 1);
}

TEST_F(AdsTest, OnDemandWaitsStandStillAtTimeScaleZero) {
    config.interstitialMode = InterstitialMode::OnDemand;
    StartAds();
    engine::Time::SetTimeScale(0.0f);
    Advertising::ShowInterstitial();
    // 300 frames pass with game time at a standstill. Unlike the retry after a failed load, this
    // wait uses game time, so the time-out comes only after the scale is back at 1.
    Seconds(5.0f);
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialShowFailed"), 0) << "game-time waits do not advance";
    engine::Time::SetTimeScale(1.0f);
    Seconds(1.5f);
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialShowFailed"), 1);
}

TEST_F(AdsTest, TwoOnDemandShowsInOneFrameRunTwoRoutines) {
    config.interstitialMode = InterstitialMode::OnDemand;
    StartAds();
    Advertising::ShowInterstitial();
    Advertising::ShowInterstitial();
    // The second request neither joins the first nor is refused: each starts its own load and its
    // own one-second wait.
    EXPECT_EQ(network->Count("LoadInterstitial"), 2);
    Seconds(0.15f);
    SdkReady();
    // By now 0.45 s have passed since the requests. Showing the ad uses up the loaded state, so
    // the other routine finds nothing at its checks, and the next second takes it past its
    // time-out.
    Seconds(0.3f);
    EXPECT_EQ(network->Count("ShowInterstitial"), 1) << "the first routine to see the load shows it";
    Seconds(1.0f);
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialShowFailed"), 1) << "the other one times out";
}

TEST_F(AdsTest, ThrowingCallbackIsLoggedAndTheRestStillRun) {
    StartAds();
    SdkReady();
    Drain();
    int later = 0;
    // The throwing callback is added first, so the second one runs only if the exception is caught
    // around each callback and not around the whole list.
    Advertising::AddInterstitialClosedCallback(
        Ostrel::Ads::AdAction::Bind(this, "broken", [] { throw std::runtime_error("listener broke"); }));
    Advertising::AddInterstitialClosedCallback(Ostrel::Ads::AdAction::Bind(this, "fine", [&] { ++later; }));
    Advertising::ShowInterstitial();
    engine::LogCapture capture;
    SdkClosed();
    Drain();
    EXPECT_TRUE(capture.Contains("listener broke", engine::LogLevel::Error));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialClosed"), 1) << "the muting of the sound is lifted all the same";
}

namespace {
// The plain function can only count in a global. It outlives a test, which is why the test sets it
// to zero first.
int g_freeCalls = 0;
void FreeCallback() { ++g_freeCalls; }
}  // namespace

TEST_F(AdsTest, CallbackListsKeepDuplicatesAndRemoveTheLastMatch) {
    StartAds();
    g_freeCalls = 0;
    Advertising::AddInterstitialShowCallback(&FreeCallback);
    // The same function added twice is called twice per show. One removal takes out a single
    // entry, so the second show adds one call: 2 + 1 = 3.
    Advertising::AddInterstitialShowCallback(&FreeCallback);
    SdkReady();
    Drain();
    Advertising::ShowInterstitial();
    EXPECT_EQ(g_freeCalls, 2);
    Advertising::RemoveInterstitialShowCallback(&FreeCallback);
    SdkClosed();
    Drain();
    SdkReady();
    Drain();
    // A new ad is loaded by now, but hardly any game time has passed since the first show, so the
    // argument true is needed to skip the time limit.
    Advertising::ShowInterstitial(true);
    EXPECT_EQ(g_freeCalls, 3);
}

TEST_F(AdsTest, OnDemandWaitAndLateEventsSurviveASceneChange) {
    config.interstitialMode = InterstitialMode::OnDemand;
    StartAds();
    Advertising::ShowInterstitial();
    // The scene that asked goes away; the wait runs on the persistent queue object.
    engine::SceneManager::RegisterSceneBuilder("Other", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Other");
    // The ready event comes after the scene change, 0.2 s into the wait. A wait owned by the old
    // scene would have ended with it and no show would follow.
    Seconds(0.2f);
    SdkReady();
    Seconds(0.3f);
    EXPECT_EQ(network->Count("ShowInterstitial"), 1);
    engine::SceneManager::LoadScene("Other");
    engine::FrameLoop::Tick();
    SdkClosed();  // arrives after yet another load
    Drain();
    EXPECT_EQ(BusCount("OnAdvertisingInterstitialClosed"), 1);
}
