#pragma once
// Shows rewarded videos, tells the game whether one is available, and reports
// exactly once per shown video whether the reward was earned. The SDK's
// "rewarded" and "closed" reports may come in either order and close together;
// a short real-time wait merges them into one outcome: reward status, then close.
#include "platform/ads/AdMediationTypes.h"
#include "sdk/ads/AdCallback.h"

#include "engine/core/Coroutine.h"

namespace Ostrel::Ads {

class AdRewardedVideo {
public:
    AdRewardedVideo() = delete;

    static constexpr float kMergeWaitSeconds = 0.05f;

    static AdCallbackList<> OnShow;
    static AdCallbackList<> OnClose;
    static AdCallbackList<bool> videoRewardStatusCallback;
    static AdCallbackList<bool> videoAvailableStatusCallback;
    static bool waitStarted;
    static bool rewarded;
    static float lastShowTime;  // game clock of the last show; 0 = none yet

    static void Init();
    static bool isVideoReady(bool ignoreTime);
    static void ShowVideo();

    static void AddVideoShowCallback(const AdAction& c) { OnShow.Add(c); }
    static void RemoveVideoShowCallback(const AdAction& c) { OnShow.Remove(c); }
    static void AddVideoClosedCallback(const AdAction& c) { OnClose.Add(c); }
    static void RemoveVideoClosedCallback(const AdAction& c) { OnClose.Remove(c); }
    static void AddVideoRewardStatusCallback(const AdBoolCallback& c) { videoRewardStatusCallback.Add(c); }
    static void RemoveVideoRewardStatusCallback(const AdBoolCallback& c) { videoRewardStatusCallback.Remove(c); }
    static void AddVideoAvailableStatusCallback(const AdBoolCallback& c) { videoAvailableStatusCallback.Add(c); }
    static void RemoveVideoAvailableStatusCallback(const AdBoolCallback& c) { videoAvailableStatusCallback.Remove(c); }

    // Entry points of the simulated rewarded video (main thread).
    static void FakeRewardedVideoShow();
    static void FakeRewardedVideoClosed(bool reward);

    static void Reset();

private:
    static engine::Routine MergeWait();
    static void RewardOutcome();
    static void CloseOutcome();
    static void AvailabilityWork(bool available);
    static void RewardedWork();
    static void ClosedWork();
    static void ShowFailedWork(const platform::AdError& error);

    // SDK handlers: any thread, they only enqueue.
    static void OnSdkOpened();
    static void OnSdkClicked(platform::Placement placement);
    static void OnSdkClosed();
    static void OnSdkAvailabilityChanged(bool available);
    static void OnSdkStarted();
    static void OnSdkEnded();
    static void OnSdkRewarded(platform::Placement placement);
    static void OnSdkShowFailed(platform::AdError error);
};

}  // namespace Ostrel::Ads
