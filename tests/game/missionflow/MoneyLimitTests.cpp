// Money paid in by the mission flow (a kill's floating cash, a mission's reward)
// when the player's money is near the int limit, or the reward is negative.
#include "MissionFlowFixture.h"

#include "player/damage/Damageable.h"

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"

#include <climits>

using namespace engine;
using namespace saltmarrow;
using namespace missiontest;

namespace {

class MoneyLimit : public MissionFlowTest {
protected:
    void Play(int mission) {
        flow()->LoadMission(mission);
        ASSERT_TRUE(StepUntil([this] { return flow()->missionStarted(); }, 600));
    }
};

TEST_F(MoneyLimit, PaymentsStopAtTheIntLimitAndANegativeRewardTakesNothing) {
    struct Case {
        const char* what;
        int money;
        bool kill;        // a townsman's death pays 100 when its label has risen
        int reward;       // set on mission 1 before it is completed
        int after;
        const char* line;
    };
    const Case cases[] = {
        {"a kill's cash stops at the limit", INT_MAX - 40, true, 1000, INT_MAX, "money is at its limit"},
        {"a reward stops at the limit", INT_MAX - 300, false, 1000, INT_MAX, "money is at its limit"},
        {"at the limit nothing more is paid", INT_MAX, true, 1000, INT_MAX, "money is at its limit"},
        {"a negative reward takes nothing", 5000, false, -2500, 5000, "is refused"},
        {"an ordinary reward", 5000, false, 1000, 6000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartScene(0);
        PlayerPrefs::SetInt(DataManager::kMoneyKey, c.money);
        CatalogueMission(1).moneyReward = c.reward;
        Play(1);
        LogCapture log(LogLevel::Warning);
        if (c.kill) {
            Steps(1);
            Character("Watchman", "People", "Default", 10)->ApplyDamage({nullptr, 10});
            Steps(60);
        }
        flow()->CompleteMission();
        EXPECT_EQ(store()->money(), c.after);
        EXPECT_EQ(TextOf("RewardText"), "$" + std::to_string(c.reward)) << "the panel shows the mission's reward";
        if (*c.line) EXPECT_TRUE(log.Contains(c.line, LogLevel::Warning)) << c.line;
        else EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        TearDown();
    }
}

}  // namespace
