#pragma once
// Listeners on the three ad request events of the event bus, so that SDK
// components and the developer console can ask for ads by name:
//   AdvertisingShowBanner TOP | AdvertisingShowInterstitial true | AdvertisingShowRewardedVideo
#include "sdk/core/EventArgs.h"
#include "sdk/core/GameConfigTypes.h"

#include <optional>
#include <string_view>

namespace Ostrel::Ads {

class AdvertisingEventBinding {
public:
    AdvertisingEventBinding() = delete;

    static void Init();
    static void Reset();

    static void OnShowBanner(const Core::EventArgs* args);
    static void OnShowInterstitial(const Core::EventArgs* args);
    static void OnShowRewardedVideo(const Core::EventArgs* args);

    /// A banner position by name or number, ignoring case ("top", "2").
    static std::optional<Core::BannerPosition> ParsePosition(std::string_view word);
    /// "true" or "false", ignoring case; anything else is false.
    static bool ParseBool(std::string_view word);
};

}  // namespace Ostrel::Ads
