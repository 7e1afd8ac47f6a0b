#pragma once
// The ad network as it runs on this machine: a mediation service that fills
// requests from a small set of simulated demand partners, answers on its own
// service thread after network-like delays, sometimes has no fill, lets a
// simulated viewer watch, click, skip or finish the ad, and reports each
// impression with the partner, line item and revenue that won it.
// Nothing is drawn: this is the service behind the SDK, not the simulated-ads overlay.
#include "platform/ads/AdMediationAgent.h"
#include "platform/app/ServiceThread.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform {

struct LocalAdNetworkSettings {
    uint32_t seed = 0;                 // 0: seeded from the clock
    float initSeconds = 0.3f;          // until the SDK reports initialisation
    float loadSecondsMin = 0.4f;       // a load answers within this range
    float loadSecondsMax = 1.6f;
    float fillRate = 0.92f;            // share of loads that find an ad
    float interstitialViewSeconds = 5.0f;   // the viewer closes the interstitial after this
    float rewardedVideoSeconds = 15.0f;     // length of a rewarded video
    float rewardedCompletionRate = 0.85f;   // share of viewers who watch to the end
    float clickRate = 0.03f;
    float rewardedRetrySeconds = 10.0f;     // a rewarded load without fill tries again after this
    float bannerRefreshSeconds = 60.0f;     // a visible banner shows a new ad after this (0: never)
    float bannerViewableSeconds = 1.0f;     // a banner counts as seen after this long on screen
    std::string country = "US";
};

/// A demand partner line item of the simulated network.
struct SimulatedInstance {
    std::string adNetwork;
    std::string instanceName;
    std::string instanceId;
    std::string precision;
    double interstitialEcpm;   // USD per thousand impressions
    double rewardedEcpm;
    double bannerEcpm;
    int weight;                // relative share of auctions won
    bool reportsRevenue;       // house ads report none
};

class LocalAdNetwork final : public AdMediationAgent {
public:
    explicit LocalAdNetwork(LocalAdNetworkSettings settings = {});
    ~LocalAdNetwork() override;

    void SetConsent(bool consent) override;
    void SetMetaData(const std::string& key, const std::string& value) override;
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void OnApplicationPause(bool paused) override;

    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsInterstitialReady() override;

    void ShowRewardedVideo() override;
    bool IsRewardedVideoAvailable() override;

    void LoadBanner(const AdBannerSize& size, AdBannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    /// What the network currently holds; for the automation interface and tests.
    struct Status {
        bool initialised = false;
        std::optional<bool> consent;
        std::map<std::string, std::string> metaData;
        bool paused = false;
        bool interstitialReady = false;
        bool interstitialShowing = false;
        bool rewardedAvailable = false;
        bool rewardedShowing = false;
        bool bannerLoaded = false;
        bool bannerVisible = false;
        std::optional<AdBannerPosition> bannerPosition;
        int impressions = 0;
        double lifetimeRevenue = 0.0;
    };
    Status status() const;
    const LocalAdNetworkSettings& settings() const { return m_settings; }
    static const std::vector<SimulatedInstance>& Instances();

    /// Waits until the service thread has nothing left to do (tests).
    bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

private:
    float LoadDelay();
    bool Roll(float probability);
    const SimulatedInstance& PickInstance();
    bool UnitEnabled(const char* unit) const;
    // Service-thread work.
    void CompleteInterstitialLoad();
    void LoadRewardedVideo(float delay);
    void CompleteBannerLoad(uint64_t generation);
    void RefreshBanner(uint64_t generation);
    void ReportImpression(const char* unit, const SimulatedInstance& instance, const std::string& placement);
    void FinishRewardedVideo(bool completed);

    LocalAdNetworkSettings m_settings;
    mutable std::mutex m_mutex;
    std::mt19937 m_random;
    bool m_initRequested = false;
    bool m_initialised = false;
    std::set<std::string> m_units;
    std::optional<bool> m_consent;
    std::map<std::string, std::string> m_metaData;
    bool m_paused = false;
    bool m_interstitialReady = false;
    bool m_interstitialShowing = false;
    const SimulatedInstance* m_interstitialFill = nullptr;
    bool m_rewardedAvailable = false;
    bool m_rewardedShowing = false;
    bool m_rewardedLoading = false;
    const SimulatedInstance* m_rewardedFill = nullptr;
    bool m_bannerLoaded = false;
    bool m_bannerVisible = false;
    bool m_bannerImpressionSent = false;
    std::optional<AdBannerPosition> m_bannerPosition;
    AdBannerSize m_bannerSize;
    const SimulatedInstance* m_bannerFill = nullptr;
    uint64_t m_bannerGeneration = 0;
    int m_impressions = 0;
    double m_lifetimeRevenue = 0.0;
    bool m_anyRevenue = false;
    // Last member: destroyed first, so no job runs on a half-destroyed network.
    ServiceThread m_thread{"ads-network"};
};

}  // namespace platform
