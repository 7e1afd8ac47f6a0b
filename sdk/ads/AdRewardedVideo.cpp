/*
 * Shows rewarded videos and turns the SDK's separate rewarded and closed reports into a reward
 * status followed by a close. Handlers queue their work for the main thread; the first of the two
 * reports starts MergeWait, and waitStarted keeps the other from starting a second wait. When the
 * wait ends, RewardOutcome and CloseOutcome are queued in that order, and the first consumes the
 * rewarded flag. A failed show skips the wait and reports a false reward directly.
 */
#include "sdk/ads/AdRewardedVideo.h"

#include "engine/core/Time.h"
#include "platform/ads/AdMediation.h"
#include "sdk/ads/AdsRuntime.h"
#include "sdk/ads/FakeAdsAgent.h"

namespace Ostrel::Ads {

using Core::OstrelEvent;
using detail::EnqueueOnMain;
using detail::Raise;

AdCallbackList<> AdRewardedVideo::OnShow{"rewarded video show"};
AdCallbackList<> AdRewardedVideo::OnClose{"rewarded video closed"};
AdCallbackList<bool> AdRewardedVideo::videoRewardStatusCallback{"rewarded video reward"};
AdCallbackList<bool> AdRewardedVideo::videoAvailableStatusCallback{"rewarded video availability"};
bool AdRewardedVideo::waitStarted = false;
bool AdRewardedVideo::rewarded = false;
float AdRewardedVideo::lastShowTime = 0.0f;

namespace {
platform::AdMediationAgent& Agent() { return platform::AdMediation::Agent(); }
}

void AdRewardedVideo::Init() {
    auto& events = platform::AdMediation::Events();
    events.OnRewardedVideoAdOpened.Add(&OnSdkOpened);
    events.OnRewardedVideoAdClicked.Add(&OnSdkClicked);
    events.OnRewardedVideoAdClosed.Add(&OnSdkClosed);
    events.OnRewardedVideoAvailabilityChanged.Add(&OnSdkAvailabilityChanged);
    events.OnRewardedVideoAdStarted.Add(&OnSdkStarted);
    events.OnRewardedVideoAdEnded.Add(&OnSdkEnded);
    events.OnRewardedVideoAdRewarded.Add(&OnSdkRewarded);
    events.OnRewardedVideoAdShowFailed.Add(&OnSdkShowFailed);
}

bool AdRewardedVideo::isVideoReady(bool ignoreTime) {
    // Availability is asked of the agent each time instead of being kept here, so it holds only
    // for the moment of the call.
    if (!Agent().IsRewardedVideoAvailable()) return false;
    if (ignoreTime) return true;
    if (lastShowTime == 0.0f) return true;
    // Strictly later: with a last show at 200 and 60 seconds between, 260 is refused and 260.5
    // passes.
    return engine::Time::time() >
           lastShowTime + static_cast<float>(detail::Settings().rewarded_video_time_between);
}

void AdRewardedVideo::ShowVideo() {
    // Only availability is checked here. The minimum time between videos holds only if the caller
    // first asks isVideoReady(false).
    if (!isVideoReady(true)) return;
    OnShow.Invoke();
    lastShowTime = engine::Time::time();
    Raise(OstrelEvent::OnAdvertisingRewardedVideoShow);
    Agent().ShowRewardedVideo();
}

// --- merging the rewarded and closed reports ---

engine::Routine AdRewardedVideo::MergeWait() {
    // Waits in real time, so a game clock stopped during the video does not hold back the outcome.
    co_await engine::WaitForSecondsRealtime{kMergeWaitSeconds};
    waitStarted = false;
    // Queued instead of called, so a rewarded report already waiting in the queue is handled first
    // and still counts. The order of these two lines puts the reward status before the close.
    EnqueueOnMain(&RewardOutcome);
    EnqueueOnMain(&CloseOutcome);
}

void AdRewardedVideo::RewardOutcome() {
    // Read when it runs: a rewarded report handled before now counts for this video.
    bool earned = rewarded;
    // Cleared before the callbacks run, so this reward cannot be credited to the next video.
    rewarded = false;
    videoRewardStatusCallback.Invoke(earned);
    Core::OnAdRewVidRewardedEventArgs args(earned);
    Raise(OstrelEvent::OnAdvertisingRewardedVideoRewarded, &args);
}

void AdRewardedVideo::CloseOutcome() {
    OnClose.Invoke();
    Raise(OstrelEvent::OnAdvertisingRewardedVideoClosed);
    // Tells listeners again that a video is ready. It is queued, so it comes after the close
    // callbacks and event have gone out.
    if (Agent().IsRewardedVideoAvailable()) EnqueueOnMain([] { AvailabilityWork(true); });
}

void AdRewardedVideo::AvailabilityWork(bool available) {
    videoAvailableStatusCallback.Invoke(available);
    Core::OnAdRewardedVidAvailabChangeEventArgs args(available);
    Raise(OstrelEvent::OnAdvertisingRewardedVideoAvailabilityChanged, &args);
}

void AdRewardedVideo::RewardedWork() {
    // Either report may come first. Rewarded and then closed 0.02 seconds later share one wait and
    // give true; closed first with rewarded 0.02 seconds later gives the same; closed alone gives
    // false.
    if (!waitStarted) {
        waitStarted = true;
        detail::StartRoutine(MergeWait());
    }
    rewarded = true;
}

void AdRewardedVideo::ClosedWork() {
    if (waitStarted) return;
    waitStarted = true;
    detail::StartRoutine(MergeWait());
}

void AdRewardedVideo::ShowFailedWork(const platform::AdError& error) {
    // Game code waiting for a reward answer gets false here, since no outcome is queued on this
    // path. OnClose is not called.
    videoRewardStatusCallback.Invoke(false);
    Core::OnAdRewVidRewardedEventArgs reward(false);
    Raise(OstrelEvent::OnAdvertisingRewardedVideoRewarded, &reward);
    Core::OnAdFailedEventArgs failed(error.code, error.description);
    Raise(OstrelEvent::OnAdvertisingRewardedVideoShowFailed, &failed);
}

// --- SDK handlers (any thread) ---

void AdRewardedVideo::OnSdkOpened() { EnqueueOnMain([] { Raise(OstrelEvent::OnAdvertisingRewardedVideoOpened); }); }
void AdRewardedVideo::OnSdkClicked(platform::Placement) {
    EnqueueOnMain([] { Raise(OstrelEvent::OnAdvertisingRewardedVideoClicked); });
}
void AdRewardedVideo::OnSdkClosed() { EnqueueOnMain(&ClosedWork); }
void AdRewardedVideo::OnSdkAvailabilityChanged(bool available) {
    EnqueueOnMain([available] { AvailabilityWork(available); });
}
void AdRewardedVideo::OnSdkStarted() { EnqueueOnMain([] { Raise(OstrelEvent::OnAdvertisingRewardedVideoStarted); }); }
void AdRewardedVideo::OnSdkEnded() { EnqueueOnMain([] { Raise(OstrelEvent::OnAdvertisingRewardedVideoEnded); }); }
void AdRewardedVideo::OnSdkRewarded(platform::Placement) { EnqueueOnMain(&RewardedWork); }
void AdRewardedVideo::OnSdkShowFailed(platform::AdError error) {
    EnqueueOnMain([error] { ShowFailedWork(error); });
}

// --- simulated rewarded video ---

void AdRewardedVideo::FakeRewardedVideoShow() { OnSdkStarted(); }

void AdRewardedVideo::FakeRewardedVideoClosed(bool reward) {
    // Goes through the SDK handlers, so a simulated video takes the same queue and merge wait as a
    // real one. The reward must precede the close, as it would from the SDK. The banner is
    // restored without waiting for the outcome.
    if (reward) OnSdkRewarded({"FakeAd", "Fake", 0});
    OnSdkClosed();
    if (FakeAdsAgent* agent = FakeAdsAgent::Active()) agent->RestoreBannerAfterFullScreenAd();
}

void AdRewardedVideo::Reset() {
    auto& events = platform::AdMediation::Events();
    events.OnRewardedVideoAdOpened.Remove(&OnSdkOpened);
    events.OnRewardedVideoAdClicked.Remove(&OnSdkClicked);
    events.OnRewardedVideoAdClosed.Remove(&OnSdkClosed);
    events.OnRewardedVideoAvailabilityChanged.Remove(&OnSdkAvailabilityChanged);
    events.OnRewardedVideoAdStarted.Remove(&OnSdkStarted);
    events.OnRewardedVideoAdEnded.Remove(&OnSdkEnded);
    events.OnRewardedVideoAdRewarded.Remove(&OnSdkRewarded);
    events.OnRewardedVideoAdShowFailed.Remove(&OnSdkShowFailed);
    OnShow.Clear();
    OnClose.Clear();
    videoRewardStatusCallback.Clear();
    videoAvailableStatusCallback.Clear();
    // A flag left set would make the next ClosedWork return without starting a wait, and no
    // outcome would follow.
    waitStarted = false;
    rewarded = false;
    lastShowTime = 0.0f;
}

}  // namespace Ostrel::Ads
