/*
 * Registers the ads manager and the three simulated ad components under fixed names; changing a
 * name would leave scenes and prefabs that use the old one without a match.
 */
#include "sdk/ads/AdsTypes.h"

#include "engine/serialize/TypeRegistry.h"
#include "sdk/ads/Advertising.h"
#include "sdk/ads/FakeBannerAd.h"
#include "sdk/ads/FakeInterstitialAd.h"
#include "sdk/ads/FakeRewardedVideoAd.h"

namespace Ostrel::Ads {

void RegisterAdsTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<Advertising>("Advertising");
    registry.RegisterComponent<FakeBannerAd>("FakeBannerAd");
    registry.RegisterComponent<FakeInterstitialAd>("FakeInterstitialAd");
    registry.RegisterComponent<FakeRewardedVideoAd>("FakeRewardedVideoAd");
}

}  // namespace Ostrel::Ads
