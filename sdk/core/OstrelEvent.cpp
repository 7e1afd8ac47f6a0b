/*
 * Maps event values to their names and back through one constant table. The table position is the
 * numeric value, so entries must stay in enumeration order, with an empty string holding the place
 * of each reserved value. Leaving out a placeholder would shift every later name onto the wrong
 * event.
 */
#include "sdk/core/OstrelEvent.h"

#include <array>

namespace Ostrel::Core {

namespace {
// Indexed by value; reserved values are empty.
constexpr std::array<std::string_view, kOstrelEventValueCount> kNames = {
    "AdvertisingShowBanner",
    "AdvertisingShowInterstitial",
    "AdvertisingShowRewardedVideo",
    "OnAdvertisingInitialized",
    "OnAdvertisingBannerLoaded",
    "OnAdvertisingBannerLoadFailed",
    "OnAdvertisingBannerShow",
    "OnAdvertisingBannerHide",
    "OnAdvertisingInterstitialLoaded",
    "OnAdvertisingInterstitialLoadFailed",
    "OnAdvertisingInterstitialReady",
    "OnAdvertisingInterstitialShow",
    "OnAdvertisingInterstitialShowSucceeded",
    "OnAdvertisingInterstitialShowFailed",
    "OnAdvertisingInterstitialClicked",
    "OnAdvertisingInterstitialOpened",
    "OnAdvertisingInterstitialClosed",
    "OnAdvertisingRewardedVideoAvailabilityChanged",
    "OnAdvertisingRewardedVideoStarted",
    "OnAdvertisingRewardedVideoEnded",
    "OnAdvertisingRewardedVideoRewarded",
    "OnAdvertisingRewardedVideoShow",
    "OnAdvertisingRewardedVideoShowFailed",
    "OnAdvertisingRewardedVideoOpened",
    "OnAdvertisingRewardedVideoClicked",
    "OnAdvertisingRewardedVideoClosed",
    "",
    "OnAdvertisingImpressionSuccess",
    "OnFirebasePreInit",
    "OnFirebasePostInit",
    "OnRemoteConfigFechComplete",
    "OnAnalyticsInitialized",
    "OnTutorialStart",
    "OnTutorialComplete",
    "OnEarnVirtualCurrency",
    "OnSpendVirtualCurrency",
    "OnLevelStart",
    "OnLevelEnd",
    "OnLevelUp",
    "GPGOpenLeaderboard",
    "GPGOpenAchievements",
    "OnGPGFirstLoginSuccess",
    "OnGPGLoginStatusChange",
    "OnGPGAchievementUnlock",
    "OnGPGAchievementUpdate",
    "OnGPGLeaderboardUpdate",
    "VRStart",
    "VRStop",
    "OnVRStart",
    "OnVRStop",
    "",
    "",
    "",
    "OnSceneChanged",
    "OnAppPause",
    "OnTouchStart",
    "OnTouchEnd",
    "OnClickStart",
    "OnClickEnd",
};
}  // namespace

std::string_view OstrelEventName(OstrelEvent value) {
    const auto index = static_cast<int32_t>(value);
    // Any integer can be cast to the enumeration, so the index is checked first: -1 and 59 return
    // an empty view, while 58 is the last valid entry.
    if (index < 0 || index >= kOstrelEventValueCount) return {};
    return kNames[static_cast<size_t>(index)];
}

std::string ToString(OstrelEvent value) {
    std::string_view name = OstrelEventName(value);
    if (!name.empty()) return std::string(name);
    // Reserved and out-of-range values fall back to their number: 26 becomes "26" and 70 becomes
    // "70".
    return std::to_string(static_cast<int32_t>(value));
}

std::optional<OstrelEvent> ParseOstrelEvent(std::string_view name) {
    // Without this check an empty name would match the first placeholder and return reserved value
    // 26.
    if (name.empty()) return std::nullopt;
    // The comparison is exact and case-sensitive: "VRStop" gives 47, "vrstop" gives nothing.
    // Number text from ToString, such as "26", is not parsed back.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<OstrelEvent>(i);
    return std::nullopt;
}

}  // namespace Ostrel::Core
