#pragma once
// What the game asks of the ad-mediation service. One agent answers at a time:
// the ad network's (the local network by default) or, once the platform has been
// marked unsupported, the agent registered for unsupported platforms (the SDK's
// simulated ads). Calls come from the main thread; events go out through
// AdMediation::Events() on whatever thread the agent uses.
#include "platform/ads/AdMediationTypes.h"

#include <string>
#include <vector>

namespace platform {

class AdMediationAgent {
public:
    virtual ~AdMediationAgent() = default;

    virtual void SetConsent(bool consent) = 0;
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;

    virtual void ShowRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;

    virtual void LoadBanner(const AdBannerSize& size, AdBannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
};

}  // namespace platform
