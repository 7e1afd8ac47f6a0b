#pragma once
// Decides when a full-screen interstitial is loaded and shown: keeps one loaded
// ahead of time (AutoLoad) or loads one when asked and waits for it (OnDemand),
// keeps the minimum time between two interstitials, retries failed loads, and
// reports each step to its callbacks and on the event bus.
#include "platform/ads/AdMediationTypes.h"
#include "sdk/ads/AdCallback.h"

#include "engine/core/Coroutine.h"

#include <cstdint>
#include <string>

namespace Ostrel::Ads {

class AdInterstitial {
public:
    AdInterstitial() = delete;

    static float lastShowTime;  // game clock of the last show; 0 = none yet
    static bool isLoaded;       // the SDK has an interstitial ready that was not shown
    static AdCallbackList<> OnShow;
    static AdCallbackList<> OnClosed;
    static AdCallbackList<std::string, int32_t> OnShowFailed;

    /// Subscribes to the SDK's interstitial events; in AutoLoad mode loads the first one.
    static void Init();
    static bool IsTimeReady();
    static bool IsReady(bool ignoreTime);
    static void LoadInterstitial(bool ignoreTime);
    static void ShowInterstitial(bool ignoreTime);

    static void AddInterstitialShowCallback(const AdAction& callback) { OnShow.Add(callback); }
    static void RemoveInterstitialShowCallback(const AdAction& callback) { OnShow.Remove(callback); }
    static void AddInterstitialClosedCallback(const AdAction& callback) { OnClosed.Add(callback); }
    static void RemoveInterstitialClosedCallback(const AdAction& callback) { OnClosed.Remove(callback); }
    static void AddInterstitialShowFailedCallback(const AdFailedCallback& callback) { OnShowFailed.Add(callback); }
    static void RemoveInterstitialShowFailedCallback(const AdFailedCallback& callback) { OnShowFailed.Remove(callback); }

    // Entry points of the simulated interstitial (main thread).
    static void FakeInterstitialLoaded();
    static void FakeInterstitialShow();
    static void FakeInterstitialClosed();

    /// Unsubscribes and clears everything, as at program start.
    static void Reset();

private:
    static void ShowStep();
    static engine::Routine OnDemandRoutine(bool ignoreTime);
    static engine::Routine RetryRoutine();

    // Main-thread work of the SDK's events.
    static void ReadyWork();
    static void LoadFailedWork(const platform::AdError& error);
    static void ShowSucceededWork();
    static void ShowFailedWork(const platform::AdError& error);
    static void ClosedWork();

    // SDK handlers: called on the SDK's thread, they only enqueue.
    static void OnSdkReady();
    static void OnSdkLoadFailed(platform::AdError error);
    static void OnSdkShowSucceeded();
    static void OnSdkShowFailed(platform::AdError error);
    static void OnSdkClicked();
    static void OnSdkOpened();
    static void OnSdkClosed();
};

}  // namespace Ostrel::Ads
