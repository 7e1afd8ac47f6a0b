#pragma once
// Records the ad-mediation service hands to the game: errors, impressions,
// rewarded placements and banner sizes.
#include <optional>
#include <string>

namespace platform {

/// The service's failure report: a numeric code and a readable description.
struct AdError {
    int code = 0;
    std::string description;
};

/// One shown ad as the mediation service reports it for revenue tracking.
struct ImpressionData {
    std::string auctionId;
    std::string adUnit;          // "interstitial", "rewarded_video", "banner"
    std::string country;         // two-letter code
    std::string placement;
    std::string adNetwork;       // the network that filled the ad
    std::string instanceName;    // the network's line item ("Bidding", "Default", ...)
    std::string instanceId;
    std::string precision;       // "BID", "RATE" or "UNDISCLOSED"
    std::optional<double> revenue;          // this impression, USD; absent when the network withholds it
    std::optional<double> lifetimeRevenue;  // every impression of this install so far, USD
};

/// A rewarded placement and the reward it grants.
struct Placement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

enum class AdBannerPosition { Top = 1, Bottom = 2 };

struct AdBannerSize {
    int width = 320;
    int height = 50;
    std::string description = "BANNER";

    static AdBannerSize Standard() { return {}; }
    static AdBannerSize Large() { return {320, 90, "LARGE"}; }
    static AdBannerSize Rectangle() { return {300, 250, "RECTANGLE"}; }
    bool operator==(const AdBannerSize&) const = default;
};

/// Ad unit names passed at initialisation.
namespace AdUnits {
inline constexpr const char* Interstitial = "interstitial";
inline constexpr const char* RewardedVideo = "rewarded_video";
inline constexpr const char* Banner = "banner";
}  // namespace AdUnits

/// Error codes the local network reports (same meaning as a hosted mediation service's).
namespace AdErrorCodes {
inline constexpr int NotInitialised = 508;
inline constexpr int NoFill = 509;
inline constexpr int AdUnitNotInitialised = 510;
inline constexpr int ShowWhileShowing = 520;
inline constexpr int InvalidBannerPosition = 622;
inline constexpr int LoadTimedOut = 1055;
}  // namespace AdErrorCodes

}  // namespace platform
