#pragma once
// Argument records of the event bus. Every event carries at most one record,
// derived from the empty base; listeners get the base and test its concrete
// kind (EventArgsAs) before reading it. Records are read-only once made.
#include "sdk/core/GameConfigTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace Ostrel::Core {

struct EventArgs {
    virtual ~EventArgs() = default;
};

/// The record as T when it is one, else null (also for a null record).
template <typename T>
const T* EventArgsAs(const EventArgs* args) {
    return dynamic_cast<const T*>(args);
}

struct AdvertisingShowBannerEventArgs : EventArgs {
    explicit AdvertisingShowBannerEventArgs(BannerPosition position) : m_position(position) {}
    const BannerPosition m_position;
};

struct AdvertisingShowInterstitialEventArgs : EventArgs {
    explicit AdvertisingShowInterstitialEventArgs(bool ignoreTime) : m_ignoreTime(ignoreTime) {}
    const bool m_ignoreTime;
};

struct AdvertisingShowRewardedVideoEventArgs : EventArgs {
    explicit AdvertisingShowRewardedVideoEventArgs(bool ignoreTime) : m_ignoreTime(ignoreTime) {}
    const bool m_ignoreTime;
};

struct OnAdRewardedVidAvailabChangeEventArgs : EventArgs {
    explicit OnAdRewardedVidAvailabChangeEventArgs(bool availability) : availability(availability) {}
    const bool availability;
};

struct OnAdRewVidRewardedEventArgs : EventArgs {
    explicit OnAdRewVidRewardedEventArgs(bool reward) : reward(reward) {}
    const bool reward;
};

struct OnAdFailedEventArgs : EventArgs {
    OnAdFailedEventArgs(int32_t errorCode, std::string errorMessage)
        : errorCode(errorCode), errorMessage(std::move(errorMessage)) {}
    const int32_t errorCode;
    const std::string errorMessage;
};

struct OnImpressionSuccessEventArgs : EventArgs {
    OnImpressionSuccessEventArgs(std::string ad_platform, std::string ad_source, std::string ad_unit_name,
                                 std::string ad_format, std::string currency, std::optional<double> revenue,
                                 std::string ad_network, std::optional<double> lifeTimeRevenue)
        : ad_platform(std::move(ad_platform)),
          ad_source(std::move(ad_source)),
          ad_unit_name(std::move(ad_unit_name)),
          ad_format(std::move(ad_format)),
          currency(std::move(currency)),
          revenue(revenue),
          ad_network(std::move(ad_network)),
          lifeTimeRevenue(lifeTimeRevenue) {}
    const std::string ad_platform;
    const std::string ad_source;
    const std::string ad_unit_name;
    const std::string ad_format;
    const std::string currency;
    const std::optional<double> revenue;
    const std::string ad_network;
    const std::optional<double> lifeTimeRevenue;
};

struct OnLevelStartEventArgs : EventArgs {
    explicit OnLevelStartEventArgs(std::string levelName) : levelName(std::move(levelName)) {}
    const std::string levelName;
};

struct OnLevelEndEventArgs : EventArgs {
    OnLevelEndEventArgs(std::string levelName, bool success) : levelName(std::move(levelName)), success(success) {}
    const std::string levelName;
    const bool success;
};

struct OnGPGLoginStatusChangeEventArgs : EventArgs {
    explicit OnGPGLoginStatusChangeEventArgs(bool loginStatus) : loginStatus(loginStatus) {}
    const bool loginStatus;
};

struct OnGPGAchievementUnlockEventArgs : EventArgs {
    explicit OnGPGAchievementUnlockEventArgs(std::string achievementID) : achievementID(std::move(achievementID)) {}
    const std::string achievementID;
};

struct OnGPGAchievementUpdateEventArgs : EventArgs {
    OnGPGAchievementUpdateEventArgs(std::string achievementID, double achievementProgress)
        : achievementID(std::move(achievementID)), achievementProgress(achievementProgress) {}
    const std::string achievementID;
    const double achievementProgress;
};

struct OnGPGLeaderboardUpdateEventArgs : EventArgs {
    // Scores arrive as integers; listeners read them as double.
    OnGPGLeaderboardUpdateEventArgs(std::string leaderboardID, int64_t leaderboardValue)
        : leaderboardID(std::move(leaderboardID)), leaderboardValue(static_cast<double>(leaderboardValue)) {}
    const std::string leaderboardID;
    const double leaderboardValue;
};

struct OnAppPauseEventArgs : EventArgs {
    explicit OnAppPauseEventArgs(bool nowPaused) : nowPaused(nowPaused) {}
    const bool nowPaused;  // true going to the background, false coming back
};

// The scenes are valid while the event is raised; keep their names, not the
// handles, to use them later (the scene left may be unloaded right after).
struct OnSceneChangedEventArgs : EventArgs {
    OnSceneChangedEventArgs(const engine::Scene* currentScene, const engine::Scene* nextScene)
        : currentScene(currentScene), nextScene(nextScene) {}
    const engine::Scene* const currentScene;  // the scene left; null when it was unloaded first
    const engine::Scene* const nextScene;     // the scene now active
};

struct ConsoleCommandParams : EventArgs {
    explicit ConsoleCommandParams(std::vector<std::string> parameters) : m_parameters(std::move(parameters)) {}
    const std::vector<std::string> m_parameters;  // the words after the command's first word
};

}  // namespace Ostrel::Core
