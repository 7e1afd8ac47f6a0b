#pragma once
// Keeps one banner loaded at a position (top or bottom of the screen) and shows
// or hides it on request, reporting on the event bus.
#include "platform/ads/AdMediationTypes.h"
#include "sdk/core/GameConfigTypes.h"

#include <cstdint>

namespace Ostrel::Ads {

class AdBanner {
public:
    AdBanner() = delete;

    static platform::AdBannerSize bannerSize;
    static int32_t currentBannerPosition;  // 1 top, 2 bottom, as BannerPosition; 0 = none asked for yet
    static bool isLoaded;
    static bool showOnLoad;

    static void Init();
    static void BindEvents();
    static void LoadBanner(Core::BannerPosition position);
    static void ShowBanner();
    static void ShowBanner(Core::BannerPosition position);
    static void HideBanner();

    // Entry points of the simulated banner (main thread).
    static void FakeBannerLoaded();
    static void FakeBannerDestroyed();

    static void Reset();

private:
    static void LoadedWork();
    static void LoadFailedWork(const platform::AdError& error);
    static void OnSdkLoaded();
    static void OnSdkLoadFailed(platform::AdError error);
};

}  // namespace Ostrel::Ads
