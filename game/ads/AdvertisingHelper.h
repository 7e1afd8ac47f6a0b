#pragma once
// What gameplay and the shop ask of the ads manager: the free game's boarding
// interstitial (at most one per free_run_interstitial_period), the pause
// interstitial, and rewarded videos with a reward callback.
#include "sdk/ads/AdCallback.h"

namespace saltmarrow {

class AdvertisingHelper {
public:
    /// Seconds of the game clock of the last boarding interstitial; 0 until the clock starts.
    static inline float lastShowTime = 0;

    /// The mission being played; 0 in the free game.
    static int MissionID();
    static bool CanShowAdditionalInterstitial(const char* name = "");
    static void ShowInterstitialOnEnterVehicle();
    static void ShowInterstitialOnPause();
    static bool IsRewardedReady();
    /// False at once through `callback` when no video is ready; otherwise the callback
    /// joins the ads manager's reward callbacks (the caller removes it) and a video plays.
    static void ShowRewardedVideo(const Ostrel::Ads::AdBoolCallback& callback);
    static void RemoveRewardCallback(const Ostrel::Ads::AdBoolCallback& callback);

    /// Installs the triggers that gameplay calls through its links (at start-up).
    static void Install();
};

}  // namespace saltmarrow
