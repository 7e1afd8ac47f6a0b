#pragma once
// The SDK's own event names. The name of each value is the key it is registered
// under on the event bus, letter for letter, so the enumeration form and the
// string form of every bus operation reach the same event.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Ostrel::Core {

enum class OstrelEvent : int32_t {
    AdvertisingShowBanner = 0,
    AdvertisingShowInterstitial = 1,
    AdvertisingShowRewardedVideo = 2,
    OnAdvertisingInitialized = 3,
    OnAdvertisingBannerLoaded = 4,
    OnAdvertisingBannerLoadFailed = 5,
    OnAdvertisingBannerShow = 6,
    OnAdvertisingBannerHide = 7,
    OnAdvertisingInterstitialLoaded = 8,
    OnAdvertisingInterstitialLoadFailed = 9,
    OnAdvertisingInterstitialReady = 10,
    OnAdvertisingInterstitialShow = 11,
    OnAdvertisingInterstitialShowSucceeded = 12,
    OnAdvertisingInterstitialShowFailed = 13,
    OnAdvertisingInterstitialClicked = 14,
    OnAdvertisingInterstitialOpened = 15,
    OnAdvertisingInterstitialClosed = 16,
    OnAdvertisingRewardedVideoAvailabilityChanged = 17,
    OnAdvertisingRewardedVideoStarted = 18,
    OnAdvertisingRewardedVideoEnded = 19,
    OnAdvertisingRewardedVideoRewarded = 20,
    OnAdvertisingRewardedVideoShow = 21,
    OnAdvertisingRewardedVideoShowFailed = 22,
    OnAdvertisingRewardedVideoOpened = 23,
    OnAdvertisingRewardedVideoClicked = 24,
    OnAdvertisingRewardedVideoClosed = 25,
    // 26 is reserved
    OnAdvertisingImpressionSuccess = 27,
    OnFirebasePreInit = 28,
    OnFirebasePostInit = 29,
    OnRemoteConfigFechComplete = 30,
    OnAnalyticsInitialized = 31,
    OnTutorialStart = 32,
    OnTutorialComplete = 33,
    OnEarnVirtualCurrency = 34,
    OnSpendVirtualCurrency = 35,
    OnLevelStart = 36,
    OnLevelEnd = 37,
    OnLevelUp = 38,
    GPGOpenLeaderboard = 39,
    GPGOpenAchievements = 40,
    OnGPGFirstLoginSuccess = 41,
    OnGPGLoginStatusChange = 42,
    OnGPGAchievementUnlock = 43,
    OnGPGAchievementUpdate = 44,
    OnGPGLeaderboardUpdate = 45,
    VRStart = 46,
    VRStop = 47,
    OnVRStart = 48,
    OnVRStop = 49,
    // 50, 51 and 52 are reserved
    OnSceneChanged = 53,
    OnAppPause = 54,
    OnTouchStart = 55,
    OnTouchEnd = 56,
    OnClickStart = 57,
    OnClickEnd = 58,
};

/// One past the highest value; the reserved values below it have no name.
inline constexpr int32_t kOstrelEventValueCount = 59;

/// The value's name; empty for reserved and unknown values.
std::string_view OstrelEventName(OstrelEvent value);
/// The key a value is registered under: its name, or its number as decimal text
/// for a value that has no name (so reserved values still address one event each).
std::string ToString(OstrelEvent value);
/// The value whose name is exactly `name`, if any.
std::optional<OstrelEvent> ParseOstrelEvent(std::string_view name);

}  // namespace Ostrel::Core
