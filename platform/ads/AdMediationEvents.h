#pragma once
// Events of the ad-mediation service. The service raises them on its own
// thread; subscribers must hand any work to the main thread themselves.
#include "platform/ads/AdMediationTypes.h"
#include "platform/app/ServiceEvent.h"

#include <memory>

namespace platform {

struct AdMediationEvents {
    ServiceEvent<> OnSdkInitializationCompleted{"ads.SdkInitializationCompleted"};
    /// May carry no record when the service could not build one.
    ServiceEvent<std::shared_ptr<const ImpressionData>> OnImpressionSuccess{"ads.ImpressionSuccess"};

    ServiceEvent<> OnInterstitialAdReady{"ads.InterstitialAdReady"};
    ServiceEvent<AdError> OnInterstitialAdLoadFailed{"ads.InterstitialAdLoadFailed"};
    ServiceEvent<> OnInterstitialAdShowSucceeded{"ads.InterstitialAdShowSucceeded"};
    ServiceEvent<AdError> OnInterstitialAdShowFailed{"ads.InterstitialAdShowFailed"};
    ServiceEvent<> OnInterstitialAdClicked{"ads.InterstitialAdClicked"};
    ServiceEvent<> OnInterstitialAdOpened{"ads.InterstitialAdOpened"};
    ServiceEvent<> OnInterstitialAdClosed{"ads.InterstitialAdClosed"};

    ServiceEvent<> OnRewardedVideoAdOpened{"ads.RewardedVideoAdOpened"};
    ServiceEvent<Placement> OnRewardedVideoAdClicked{"ads.RewardedVideoAdClicked"};
    ServiceEvent<> OnRewardedVideoAdClosed{"ads.RewardedVideoAdClosed"};
    ServiceEvent<bool> OnRewardedVideoAvailabilityChanged{"ads.RewardedVideoAvailabilityChanged"};
    ServiceEvent<> OnRewardedVideoAdStarted{"ads.RewardedVideoAdStarted"};
    ServiceEvent<> OnRewardedVideoAdEnded{"ads.RewardedVideoAdEnded"};
    ServiceEvent<Placement> OnRewardedVideoAdRewarded{"ads.RewardedVideoAdRewarded"};
    ServiceEvent<AdError> OnRewardedVideoAdShowFailed{"ads.RewardedVideoAdShowFailed"};

    ServiceEvent<> OnBannerAdLoaded{"ads.BannerAdLoaded"};
    ServiceEvent<AdError> OnBannerAdLoadFailed{"ads.BannerAdLoadFailed"};
    ServiceEvent<> OnBannerAdClicked{"ads.BannerAdClicked"};

    /// Drops every subscriber (between test cases, or when the game restarts its ads).
    void ClearAll();
};

}  // namespace platform
