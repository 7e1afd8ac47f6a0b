#pragma once
// The simulated ads: answers the ad-mediation SDK's interface in place of the
// ad network while UseFakeAds is set, drawing the developers' templates on a
// persistent overlay ("FakeAdCanvas", sorting order 10) and feeding the same
// controller entry points the real SDK's events would.
#include "platform/ads/AdMediationAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

#include <string>

namespace Ostrel::Ads {

class FakeAdsAgent final : public platform::AdMediationAgent {
public:
    static constexpr const char* kCanvasObjectName = "FakeAdCanvas";
    static constexpr int kSortingOrder = engine::ui::Canvas::kSystemOverlayOrder + 10;

    /// Creates the overlay and takes the three templates of the configuration record.
    FakeAdsAgent();
    ~FakeAdsAgent() override;

    /// The agent in use, or null while ads are not simulated.
    static FakeAdsAgent* Active();

    engine::Ref<engine::GameObject> fakeAdsCanvasObject;
    engine::Ref<engine::ui::Canvas> fakeAdCanvas;
    engine::Ref<engine::GameObject> fakeBannerTemplate;
    engine::Ref<engine::GameObject> fakeInterstitialTemplate;
    engine::Ref<engine::GameObject> fakeRewardedVideoTemplate;
    bool wasBannerEnabled = false;
    engine::Ref<engine::GameObject> spawnedBanner;
    engine::Ref<engine::GameObject> spawnedInterstitial;
    engine::Ref<engine::GameObject> spawnedRewardedVideo;

    // The SDK's interface as the simulated platform answers it.
    void SetConsent(bool) override {}
    void SetMetaData(const std::string&, const std::string&) override {}
    void Init(const std::string&, const std::vector<std::string>&) override {}
    void OnApplicationPause(bool) override {}
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsInterstitialReady() override { return true; }
    void ShowRewardedVideo() override;
    bool IsRewardedVideoAvailable() override { return true; }
    void LoadBanner(const platform::AdBannerSize& size, platform::AdBannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    /// After a full-screen simulated ad: shows the banner again if one was hidden for it.
    void RestoreBannerAfterFullScreenAd();

private:
    void EnsureCanvas();
    engine::GameObject* Place(engine::GameObject* templateObject);
    void HideBannerForFullScreenAd();
};

}  // namespace Ostrel::Ads
