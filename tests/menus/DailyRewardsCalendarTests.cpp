// The shipped menu's daily rewards calendar through a whole round on a controlled clock: which
// tiles are ticked, framed or waiting, what the status line says, the opener's badge, the list
// starting over after day 7 and a broken streak starting again at day 1.
#include "MenuTestScene.h"

#include "shop/DailyRewardsCalendar.h"

#include "game/DataManager.h"

#include "kit/DailyRewards.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono;
using saltmarrow::DailyRewardsCalendar;

constexpr const char* kCalendar = "/MenuCanvas/MainMenuPanel/DailyRewards";

class DailyCalendar : public menutest::MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        now = kit::DailyRewards::Clock::time_point(hours(24 * 20000));
        kit::DailyRewards::SetClock([this] { return now; });
        Load("Menu");
        Step(2);
        calendar = Find(kCalendar)->GetComponent<DailyRewardsCalendar>();
        ASSERT_NE(calendar, nullptr);
        calendar->Open();
    }
    void TearDown() override {
        kit::DailyRewards::SetClock(nullptr);
        MenuScene::TearDown();
    }
    void Pass(duration<double> d) {
        now += duration_cast<kit::DailyRewards::Clock::duration>(d);
        calendar->Refresh();
    }
    /// Each tile's state in a letter: C claimed, T today, W waiting.
    std::string Tiles() {
        std::string out;
        for (int day = 1; day <= 7; ++day) {
            const std::string tile = std::string(kCalendar) + "/DailyRewardsWindow/Days/Day" + std::to_string(day);
            const bool claimed = Find(tile + "/Claimed")->activeSelf(), today = Find(tile + "/Today")->activeSelf(),
                       waiting = Find(tile + "/Waiting")->activeSelf();
            EXPECT_EQ(claimed + today + waiting, 1) << "day " << day << " shows one state";
            out += claimed ? 'C' : today ? 'T' : 'W';
        }
        return out;
    }
    bool Badge() { return Find(std::string(kCalendar) + "/DailyRewardsButton/Badge")->activeSelf(); }

    kit::DailyRewards::Clock::time_point now;
    DailyRewardsCalendar* calendar = nullptr;
};

TEST_F(DailyCalendar, ARoundOfSevenDaysThenTheListStartsOver) {
    EXPECT_EQ(Tiles(), "TWWWWWW");
    EXPECT_TRUE(Badge());
    EXPECT_EQ(calendar->status(), "Day 1's reward is ready!");
    const int amounts[] = {2000, 4000, 6000, 10000, 20000, 5000, 500};
    int money = saltmarrow::DataManager::Instance->money();
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        if (day > 1) Pass(hours(24) + seconds(1));
        EXPECT_EQ(calendar->availableDay(), day);
        ASSERT_TRUE(calendar->Claim());
        money += amounts[day - 1];
        EXPECT_EQ(saltmarrow::DataManager::Instance->money(), money);
        EXPECT_EQ(calendar->claimedDays(), day);
        EXPECT_FALSE(Badge());
        EXPECT_EQ(calendar->status(), "Next reward in 24:00:00") << "a day from the claim, on a clock that stands still";
        EXPECT_FALSE(calendar->Claim()) << "one claim a day";
    }
    EXPECT_EQ(Tiles(), "CCCCCCC");

    // Not yet: an hour before the next day the countdown says so and nothing waits.
    Pass(hours(23));
    EXPECT_EQ(calendar->availableDay(), 0);
    EXPECT_EQ(calendar->status(), "Next reward in 01:00:00");
    // The next day: the list starts over, this round's days are not ticked.
    Pass(hours(1) + seconds(1));
    EXPECT_EQ(calendar->availableDay(), 1);
    EXPECT_EQ(Tiles(), "TWWWWWW");
    EXPECT_TRUE(Badge());
}

TEST_F(DailyCalendar, TwoDaysAwayStartTheStreakAgainAtDayOne) {
    ASSERT_TRUE(calendar->Claim());
    Pass(hours(24) + seconds(1));
    ASSERT_TRUE(calendar->Claim());
    EXPECT_EQ(Tiles(), "CCWWWWW");
    Pass(hours(49));
    EXPECT_EQ(calendar->availableDay(), 1) << "the streak is broken";
    EXPECT_EQ(calendar->claimedDays(), 0);
    EXPECT_EQ(Tiles(), "TWWWWWW");
}

TEST_F(DailyCalendar, AClockThatWentBackWaitsUntilItCatchesUp) {
    ASSERT_TRUE(calendar->Claim());
    Pass(-hours(5));
    EXPECT_EQ(calendar->availableDay(), 0);
    EXPECT_EQ(Tiles(), "CWWWWWW");
    EXPECT_FALSE(calendar->Claim());
    Pass(hours(29) + seconds(1));
    EXPECT_EQ(calendar->availableDay(), 2);
}

}  // namespace
