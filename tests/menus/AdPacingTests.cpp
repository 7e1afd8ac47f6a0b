// The interstitial pacing after missions and the names of the mission-step events.
#include "game/analytics/AdvertisingEventsListener.h"
#include "game/analytics/MissionDataAnalytics.h"

#include <gtest/gtest.h>

using namespace saltmarrow;

// Both helpers are called as static functions here, so the test needs no scene.
TEST(AdPacing, DefaultsAskAfterEveryMissionAndThreeTwoFromTheThird) {
    struct Case {
        int fromLevel, every;
        std::vector<bool> afterMission;  // missions 1, 2, 3, ...
    };
    // With from 3 and every 2, missions 3 and 5 pass, because 3 - 3 = 0 and 5 - 3 = 2 are
    // multiples of 2. A start of 0 counts from zero, so every 3 gives missions 3 and 6.
    const Case cases[] = {
        {1, 1, {true, true, true, true}},
        {3, 2, {false, false, true, false, true, false}},
        {2, 0, {false, true, false, false}},  // no interval: only the first
        {0, 3, {false, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.afterMission.size(); ++i)
            EXPECT_EQ(AdvertisingEventsListener::AllowsInterstitial(static_cast<int>(i) + 1, c.fromLevel, c.every),
                      c.afterMission[i])
                << "from " << c.fromLevel << " every " << c.every << " mission " << i + 1;
    }
}

TEST(MissionStepNames, EventNamesAndFirstTimeMarkers) {
    // Event names pad the mission to two digits, marker keys to three.
    EXPECT_EQ(MissionDataAnalyticsHelper::EventName(5), "Mission_05");
    EXPECT_EQ(MissionDataAnalyticsHelper::EventName(12), "Mission_12");
    EXPECT_EQ(MissionDataAnalyticsHelper::MarkerKey(2, MissionStep::complete), "mission002_step_complete");
}
