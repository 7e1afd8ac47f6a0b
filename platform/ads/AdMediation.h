#pragma once
// Entry point of the ad-mediation service: the current agent, its events and the
// "unsupported platform" switch.
#include "platform/ads/AdMediationAgent.h"
#include "platform/ads/AdMediationEvents.h"

#include <functional>
#include <memory>

namespace platform {

class AdMediation {
public:
    using AgentFactory = std::function<std::unique_ptr<AdMediationAgent>()>;

    /// The agent that answers now. Created on first use: the local ad network, or,
    /// after SetUnsupportedPlatform, the unsupported-platform agent.
    static AdMediationAgent& Agent();
    /// Events of every agent; safe to use from any thread.
    static AdMediationEvents& Events();

    /// Marks this platform as one the ad network does not serve. From then on the
    /// unsupported-platform agent answers (the SDK registers its simulated ads as
    /// that agent; without one, calls are logged once and ignored).
    static void SetUnsupportedPlatform();
    static bool IsPlatformUnsupported();
    static void SetUnsupportedPlatformAgentFactory(AgentFactory factory);

    /// Replaces the ad network's agent (another backend, or a test's scripted network).
    static void SetNetworkAgent(std::unique_ptr<AdMediationAgent> agent);

    /// Drops both agents, every subscriber and the switch; the next Agent() starts afresh.
    static void Shutdown();
};

/// Answers on unsupported platforms when nothing else was registered: no ads at all.
class UnsupportedPlatformAgent final : public AdMediationAgent {
public:
    void SetConsent(bool) override {}
    void SetMetaData(const std::string&, const std::string&) override {}
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void OnApplicationPause(bool) override {}
    void LoadInterstitial() override {}
    void ShowInterstitial() override {}
    bool IsInterstitialReady() override { return false; }
    void ShowRewardedVideo() override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void LoadBanner(const AdBannerSize&, AdBannerPosition) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
};

}  // namespace platform
