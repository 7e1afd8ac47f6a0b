/*
 * Runs the interstitial cycle of load, show and close, with lastShowTime and isLoaded as its
 * shared state. SDK handlers only queue work; the queued work sets isLoaded, calls the callback
 * lists and raises bus events on the main thread. In AutoLoad mode Init, a close and a failed load
 * each lead to another load request, while OnDemand loads inside OnDemandRoutine once a show is
 * asked for. Settings are read at each decision, so start-up must have taken them before Init.
 */
#include "sdk/ads/AdInterstitial.h"

#include "engine/core/Time.h"
#include "platform/ads/AdMediation.h"
#include "sdk/ads/AdsRuntime.h"
#include "sdk/ads/FakeAdsAgent.h"

namespace Ostrel::Ads {

using Core::InterstitialMode;
using Core::OstrelEvent;
using detail::EnqueueOnMain;
using detail::Raise;
using detail::Settings;

float AdInterstitial::lastShowTime = 0.0f;
bool AdInterstitial::isLoaded = false;
AdCallbackList<> AdInterstitial::OnShow{"interstitial show"};
AdCallbackList<> AdInterstitial::OnClosed{"interstitial closed"};
AdCallbackList<std::string, int32_t> AdInterstitial::OnShowFailed{"interstitial show failed"};

namespace {
platform::AdMediationAgent& Agent() { return platform::AdMediation::Agent(); }
bool AutoLoad() { return Settings().interstitialMode == InterstitialMode::AutoLoad; }
}  // namespace

void AdInterstitial::Init() {
    auto& events = platform::AdMediation::Events();
    events.OnInterstitialAdReady.Add(&OnSdkReady);
    events.OnInterstitialAdLoadFailed.Add(&OnSdkLoadFailed);
    events.OnInterstitialAdShowSucceeded.Add(&OnSdkShowSucceeded);
    events.OnInterstitialAdShowFailed.Add(&OnSdkShowFailed);
    events.OnInterstitialAdClicked.Add(&OnSdkClicked);
    events.OnInterstitialAdOpened.Add(&OnSdkOpened);
    events.OnInterstitialAdClosed.Add(&OnSdkClosed);
    if (AutoLoad()) LoadInterstitial(false);
}

// The comparison is strict: with a last show at 100 and 30 seconds between, 130 is still too early
// and 130.1 is ready. Zero stands for no show yet and skips the wait.
bool AdInterstitial::IsTimeReady() {
    if (lastShowTime == 0.0f) return true;
    return engine::Time::time() > lastShowTime + static_cast<float>(Settings().interstitial_time_between);
}

bool AdInterstitial::IsReady(bool ignoreTime) {
    // In OnDemand mode this is true with nothing loaded, so a ready answer there does not promise
    // that an ad will appear.
    bool available = AutoLoad() ? isLoaded : true;  // OnDemand loads when asked to show
    return available && (ignoreTime || IsTimeReady());
}

void AdInterstitial::LoadInterstitial(bool ignoreTime) {
    // A load already in flight is not tracked: asking again asks the SDK again.
    if ((IsTimeReady() || ignoreTime) && !isLoaded) Agent().LoadInterstitial();
}

void AdInterstitial::ShowInterstitial(bool ignoreTime) {
    if (!IsReady(ignoreTime)) return;
    // Only OnDemand gets here without an ad, since in AutoLoad mode IsReady has already refused.
    if (!isLoaded) {
        detail::StartRoutine(OnDemandRoutine(ignoreTime));
        return;
    }
    ShowStep();
}

void AdInterstitial::ShowStep() {
    // One loaded ad serves one show, and clearing the flag lets the next LoadInterstitial pass its
    // check. The time is stamped before the SDK answers, so a show that fails still starts the
    // interval.
    isLoaded = false;
    OnShow.Invoke();
    lastShowTime = engine::Time::time();
    Raise(OstrelEvent::OnAdvertisingInterstitialShow);
    Agent().ShowInterstitial();
}

engine::Routine AdInterstitial::OnDemandRoutine(bool ignoreTime) {
    if (!IsTimeReady() && !ignoreTime) co_return;
    LoadInterstitial(ignoreTime);
    float elapsed = 0.0f;
    // Polls the flag that ReadyWork sets. Elapsed adds the nominal 0.1 instead of measuring, so a
    // timeout of 1 means about ten polls, and a timeout of zero fails without any.
    while (elapsed < Settings().interstitialLoadTimeout) {
        co_await engine::WaitForSeconds{0.1f};
        elapsed += 0.1f;
        if (isLoaded) {
            ShowStep();
            co_return;
        }
    }
    // A timeout is reported as both a failed load and a failed show. An ad that arrives later
    // still sets isLoaded and serves the next request.
    Raise(OstrelEvent::OnAdvertisingInterstitialLoadFailed);
    OnShowFailed.Invoke("load_timeout", 0);
    Raise(OstrelEvent::OnAdvertisingInterstitialShowFailed);
}

engine::Routine AdInterstitial::RetryRoutine() {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(Settings().interstitial_time_fail_retry)};
    // The mode is checked after the wait, because LoadFailedWork starts this routine in OnDemand
    // mode too, where nothing should load unasked.
    if (AutoLoad()) LoadInterstitial(false);
}

// --- main-thread work of the SDK's events ---

void AdInterstitial::ReadyWork() {
    isLoaded = true;
    Raise(OstrelEvent::OnAdvertisingInterstitialReady);
}

void AdInterstitial::LoadFailedWork(const platform::AdError& error) {
    Core::OnAdFailedEventArgs args(error.code, error.description);
    Raise(OstrelEvent::OnAdvertisingInterstitialLoadFailed, &args);
    detail::StartRoutine(RetryRoutine());
}

void AdInterstitial::ShowSucceededWork() { Raise(OstrelEvent::OnAdvertisingInterstitialShowSucceeded); }

void AdInterstitial::ShowFailedWork(const platform::AdError& error) {
    OnShowFailed.Invoke(error.description, error.code);
    Core::OnAdFailedEventArgs args(error.code, error.description);
    Raise(OstrelEvent::OnAdvertisingInterstitialShowFailed, &args);
}

void AdInterstitial::ClosedWork() {
    OnClosed.Invoke();
    Raise(OstrelEvent::OnAdvertisingInterstitialClosed);
    // The ad was shown moments ago, so the minimum time has usually not passed; without ignoring
    // it the next ad would not be loaded ahead.
    if (AutoLoad()) LoadInterstitial(true);
}

// --- SDK handlers (any thread) ---

void AdInterstitial::OnSdkReady() { EnqueueOnMain(&ReadyWork); }
void AdInterstitial::OnSdkLoadFailed(platform::AdError error) {
    EnqueueOnMain([error] { LoadFailedWork(error); });
}
void AdInterstitial::OnSdkShowSucceeded() { EnqueueOnMain(&ShowSucceededWork); }
void AdInterstitial::OnSdkShowFailed(platform::AdError error) {
    EnqueueOnMain([error] { ShowFailedWork(error); });
}
void AdInterstitial::OnSdkClicked() { EnqueueOnMain([] { Raise(OstrelEvent::OnAdvertisingInterstitialClicked); }); }
void AdInterstitial::OnSdkOpened() { EnqueueOnMain([] { Raise(OstrelEvent::OnAdvertisingInterstitialOpened); }); }
void AdInterstitial::OnSdkClosed() { EnqueueOnMain(&ClosedWork); }

// --- simulated interstitial ---

void AdInterstitial::FakeInterstitialLoaded() { ReadyWork(); }
void AdInterstitial::FakeInterstitialShow() { ShowSucceededWork(); }
// Already on the main thread, so the work runs directly and the closed callbacks finish before the
// banner comes back.
void AdInterstitial::FakeInterstitialClosed() {
    ClosedWork();
    if (FakeAdsAgent* agent = FakeAdsAgent::Active()) agent->RestoreBannerAfterFullScreenAd();
}

void AdInterstitial::Reset() {
    auto& events = platform::AdMediation::Events();
    events.OnInterstitialAdReady.Remove(&OnSdkReady);
    events.OnInterstitialAdLoadFailed.Remove(&OnSdkLoadFailed);
    events.OnInterstitialAdShowSucceeded.Remove(&OnSdkShowSucceeded);
    events.OnInterstitialAdShowFailed.Remove(&OnSdkShowFailed);
    events.OnInterstitialAdClicked.Remove(&OnSdkClicked);
    events.OnInterstitialAdOpened.Remove(&OnSdkOpened);
    events.OnInterstitialAdClosed.Remove(&OnSdkClosed);
    // Zero makes IsTimeReady true again, so the first interstitial after a restart does not wait.
    lastShowTime = 0.0f;
    isLoaded = false;
    OnShow.Clear();
    OnClosed.Clear();
    OnShowFailed.Clear();
}

}  // namespace Ostrel::Ads
