#pragma once
// Daily login rewards: a list of rewards set in the scene, one per consecutive
// day (unit name, amount, picture), and the timing that decides which day's
// reward is available now (1-based; 0 = none yet).
//
// Timing lives in the key-value store under the component's own keys: the time
// of the last claim (ISO 8601 text with seven fractional-second digits, UTC), the
// day last claimed, and the debug time offset. A reward becomes available
// `hoursBetweenRewards` after the last claim; a player who stays away for
// `hoursToResetStreak` starts again at day 1; after the last day the list starts
// over (or, without loopRewards, the last day repeats).
//
// The game supplies the claim step: it raises onClaimPrize with the day, stores
// the day under lastRewardKey(), pays, and then calls FinishClaim for the
// bookkeeping (last claim time, debug offset, clear, check again).
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace kit {

struct DailyReward {
    std::string unit;    // "Money", "Pistol Musket", ...
    int reward = 0;      // amount
    std::string sprite;  // picture (sprite resource path)
    static void Reflect(engine::TypeBuilder<DailyReward>& t);
};

class DailyRewards : public engine::Component {
public:
    using Clock = std::chrono::system_clock;

    std::vector<DailyReward> rewards;
    float hoursBetweenRewards = 24;
    float hoursToResetStreak = 48;
    bool loopRewards = true;
    /// Seconds added to the clock (to try later days while developing); kept in the store.
    double debugTime = 0;
    /// Prefix of the component's keys in the key-value store.
    std::string keyPrefix = "DailyRewards";

    /// The day whose reward may be claimed now, 1-based; 0 when none.
    int availableReward = 0;
    /// The day claimed last (0 = none, or the streak was broken).
    int lastReward = 0;
    /// The stored time of the last claim, "" before the first.
    std::string lastRewardTime;

    engine::Delegate<int> onClaimPrize;
    engine::Delegate<> onInitialize;

    std::string lastRewardKey() const { return keyPrefix + "LastReward"; }
    std::string lastRewardTimeKey() const { return keyPrefix + "LastRewardTime"; }
    std::string debugTimeKey() const { return keyPrefix + "DebugTime"; }

    /// Reads the stored timing and decides which reward is available.
    void CheckRewards();
    /// The bookkeeping after the game's claim step.
    void FinishClaim();
    /// The reward of a day (1-based); nullptr out of range.
    const DailyReward* RewardOfDay(int day) const;
    /// Seconds until the next reward becomes available (0 when one is available).
    double SecondsUntilNextReward() const;
    Clock::time_point Now() const;

    void Start() override;
    static void Reflect(engine::TypeBuilder<DailyRewards>& t);

    /// Replaces the system clock (tests, tools); an empty function restores it.
    static void SetClock(std::function<Clock::time_point()> clock);
    /// "2024-05-01T12:34:56.1234567Z"
    static std::string FormatTime(Clock::time_point t);
    /// Reads that form (an offset such as "+02:00" instead of "Z", or none, is accepted).
    static bool ParseTime(const std::string& text, Clock::time_point& out);

private:
    bool m_initialized = false;
};

}  // namespace kit
