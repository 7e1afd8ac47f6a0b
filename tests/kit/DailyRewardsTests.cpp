// Which day's reward is available, across simulated days and runs.
#include "KitTestSupport.h"

#include "kit/DailyRewards.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"

#include <filesystem>

using namespace engine;
using kit::DailyRewards;
using namespace std::chrono;

namespace {

class DailyRewardsTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The process id keeps test processes running side by side from sharing a store; the
        // removal below clears a file left by an earlier run with the same id.
        file = std::filesystem::temp_directory_path() / ("daily_rewards_test_" + std::to_string(::getpid()) + ".sqlite");
        std::filesystem::remove(file);
        PlayerPrefs::Open(file);
        now = DailyRewards::Clock::time_point(seconds(1714564800));  // 2024-05-01 12:00 UTC
        // The lambda reads `now` at each call, so Pass moves the time for components that already
        // exist. It captures the fixture, which is why TearDown has to reset the clock before the
        // fixture goes.
        DailyRewards::SetClock([this] { return now; });
    }
    void TearDown() override {
        DailyRewards::SetClock(nullptr);
        PlayerPrefs::Close();
        std::filesystem::remove(file);
        KitTest::TearDown();
    }
    // Start is called by hand after the list is filled, so availableReward is settled on return
    // and no frame has to run.
    DailyRewards* Make() {
        auto* d = GameObject::Create("Rewards")->AddComponent<DailyRewards>();
        for (int day = 1; day <= 3; ++day) d->rewards.push_back({"Money", day * 100, "Sprites/Coin"});
        d->Start();
        return d;
    }
    // What the game's claim step does, in its order.
    void Claim(DailyRewards* d) {
        // Kept in a local because FinishClaim sets availableReward back to 0. An ASSERT in a
        // helper leaves only the helper, so the test goes on and its later checks have to notice a
        // claim that did not happen.
        const int day = d->availableReward;
        ASSERT_GT(day, 0);
        d->onClaimPrize.Invoke(day);
        PlayerPrefs::SetInt(d->lastRewardKey(), day);
        d->FinishClaim();
    }
    void Pass(double hours) { now += duration_cast<DailyRewards::Clock::duration>(duration<double>(hours * 3600)); }

    std::filesystem::path file;
    DailyRewards::Clock::time_point now;
};

// A reward opens 24 h after the last claim: nothing at 23.9 h, day 2 at 24.1 h. Each claim
// restarts the count, so the later waits of 30 h and 25 h are measured from the claim before them
// and both keep the streak.
TEST_F(DailyRewardsTest, ConsecutiveDaysWalkThroughTheListAndStartOver) {
    DailyRewards* d = Make();
    EXPECT_EQ(d->availableReward, 1);  // first visit
    int claimed = 0;
    d->onClaimPrize.Add([&](int day) { claimed = day; });
    Claim(d);
    EXPECT_EQ(claimed, 1);
    EXPECT_EQ(d->availableReward, 0);
    EXPECT_EQ(d->lastRewardTime, "2024-05-01T12:00:00.0000000Z");
    EXPECT_NEAR(d->SecondsUntilNextReward(), 24 * 3600.0, 1);

    Pass(23.9);
    d->CheckRewards();
    EXPECT_EQ(d->availableReward, 0);
    Pass(0.2);
    d->CheckRewards();
    EXPECT_EQ(d->availableReward, 2);
    Claim(d);
    Pass(30);
    d->CheckRewards();
    EXPECT_EQ(d->availableReward, 3);
    Claim(d);
    Pass(25);
    d->CheckRewards();
    EXPECT_EQ(d->availableReward, 1);  // after the last day the list starts over
}

// The streak holds for 48 h after a claim: at 47 h day 3 is offered, at 49 h the list is back at
// day 1 and lastReward is cleared. Exactly 24 h is already enough for the second claim.
TEST_F(DailyRewardsTest, MissingADayBreaksTheStreakAndTimingSurvivesARestart) {
    DailyRewards* d = Make();
    Claim(d);
    Pass(24);
    d->CheckRewards();
    Claim(d);
    EXPECT_EQ(PlayerPrefs::GetInt(d->lastRewardKey()), 2);

    // A new run reads the stored timing.
    PlayerPrefs::Close();
    PlayerPrefs::Open(file);
    Pass(47);
    DailyRewards* again = Make();
    EXPECT_EQ(again->lastReward, 2);
    EXPECT_EQ(again->availableReward, 3);
    Pass(2);  // 49 h since the last claim
    again->CheckRewards();
    EXPECT_EQ(again->availableReward, 1);
    EXPECT_EQ(again->lastReward, 0);
}

TEST_F(DailyRewardsTest, DebugOffsetIsStoredAndBadStoredTimesStartAfresh) {
    DailyRewards* d = Make();
    d->debugTime = 25 * 3600.0;  // a developer tries tomorrow
    Claim(d);
    EXPECT_EQ(d->lastRewardTime, "2024-05-02T13:00:00.0000000Z");
    PlayerPrefs::Close();
    PlayerPrefs::Open(file);
    DailyRewards* again = Make();
    EXPECT_DOUBLE_EQ(again->debugTime, 25 * 3600.0);
    // The stored offset puts the new component at the very moment of the claim, so no time has
    // passed and nothing is due.
    EXPECT_EQ(again->availableReward, 0);

    PlayerPrefs::SetString(again->lastRewardTimeKey(), "yesterday-ish");
    LogCapture log(LogLevel::Warning);
    again->CheckRewards();
    EXPECT_EQ(again->availableReward, 1);
    EXPECT_TRUE(log.Contains("unreadable"));

    // The clock going back never makes a reward available early.
    PlayerPrefs::SetString(again->lastRewardTimeKey(), DailyRewards::FormatTime(now + hours(30)));
    // The offset is cleared so that the stored time lies a full 30 h ahead of the clock. The
    // negative gap must count neither as a day passed nor as a broken streak.
    again->debugTime = 0;
    again->CheckRewards();
    EXPECT_EQ(again->availableReward, 0);
}

// Seven digits are steps of 100 ns, and all must survive both directions. A zone offset is turned
// into UTC, so 14:00 at +02:00 prints as 12:00Z. Text without a zone is accepted too.
TEST_F(DailyRewardsTest, TimeTextRoundTripsWithSevenDigits) {
    DailyRewards::Clock::time_point t;
    ASSERT_TRUE(DailyRewards::ParseTime("2024-05-01T12:00:00.1234567Z", t));
    EXPECT_EQ(DailyRewards::FormatTime(t), "2024-05-01T12:00:00.1234567Z");
    ASSERT_TRUE(DailyRewards::ParseTime("2024-05-01T14:00:00.1234567+02:00", t));
    EXPECT_EQ(DailyRewards::FormatTime(t), "2024-05-01T12:00:00.1234567Z");
    ASSERT_TRUE(DailyRewards::ParseTime("2024-05-01T12:00:00", t));
    for (const char* bad : {"", "2024-13-01T00:00:00Z", "2024-05-01 12:00:00", "2024-05-01T12:00:00.Z", "2024-05-01T12:00:00Zjunk"})
        EXPECT_FALSE(DailyRewards::ParseTime(bad, t)) << bad;
}

TEST_F(DailyRewardsTest, TimesBeyondTheClockAreRefusedAndOffsetsClamped) {
    // The clock counts nanoseconds in 64 bits (1677 to 2262); these overflowed it.
    DailyRewards::Clock::time_point t;
    for (const char* beyond : {"2263-01-01T00:00:00Z", "9999-12-31T23:59:59.9999999-14:00", "1000-01-01T00:00:00Z"})
        EXPECT_FALSE(DailyRewards::ParseTime(beyond, t)) << beyond;
    EXPECT_TRUE(DailyRewards::ParseTime("2262-01-01T00:00:00Z", t));

    auto* rewards = Make();
    const auto base = rewards->Now();
    // 64-bit nanoseconds hold about 9.22e9 s, so 9.3e9 is just too large even before it is added
    // to the current time, while 1e300 is far beyond any integer conversion.
    for (double offset : {1e300, -1e300, 9.3e9}) {
        rewards->debugTime = offset;
        const auto shifted = rewards->Now();
        // A clamped offset must still move the time in the direction of its sign; an overflow that
        // wrapped round would turn it the other way.
        EXPECT_EQ(offset > 0, shifted > base) << offset;
        EXPECT_TRUE(DailyRewards::ParseTime(DailyRewards::FormatTime(shifted), t)) << DailyRewards::FormatTime(shifted);
    }
}

}  // namespace
