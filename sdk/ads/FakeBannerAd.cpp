#include "sdk/ads/FakeBannerAd.h"

#include "sdk/ads/AdBanner.h"
#include "sdk/ads/FakeAdsAgent.h"

namespace Ostrel::Ads {

void FakeBannerAd::Start() { AdBanner::FakeBannerLoaded(); }

void FakeBannerAd::OnDestroy() {
    // A copy replaced by a banner at another position goes at the end of the
    // frame; by then the new copy may already count as loaded, so only the
    // current copy (or none) may clear the flag.
    FakeAdsAgent* agent = FakeAdsAgent::Active();
    if (agent && agent->spawnedBanner && agent->spawnedBanner.get() != gameObject()) return;
    AdBanner::FakeBannerDestroyed();
}

}  // namespace Ostrel::Ads
