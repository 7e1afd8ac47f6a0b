// Watchmen and gang members: removal by horizontal distance only while no
// mission runs, the pursuit flag, the last distance kept while the player is
// away, and the run-over rule.
#include "NpcTestScene.h"

#include "game/missionflow/MissionCurrentData.h"
#include "npc/police/MafiaMan.h"
#include "npc/police/PoliceMan.h"

using namespace engine;
using namespace saltmarrow;
using namespace npctest;

namespace {

MissionCurrentData* Record(int current) {
    MissionCurrentData* r = MissionCurrentData::GetOrCreate();
    r->current = current;
    return r;
}

TEST(PoliceMan, StaysWhileAMissionRunsAndGoesOnceItEnds) {
    MakeWorld({0, 0.1f, 0});
    MissionCurrentData* record = Record(5);
    GameObject* officer = MakeCandidate("Watchman", {200, 0, 0}, nullptr);
    officer->AddComponent<PoliceMan>();
    Ref<GameObject> ref = officer;
    playertest::Steps(3);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(officer->GetComponent<PoliceMan>()->inPursuit);
    EXPECT_TRUE(officer->GetComponent<PoliceMan>()->wasAdded);
    record->current = 0;
    playertest::Steps(2);
    EXPECT_FALSE(ref);
}

TEST(PoliceMan, HeightIsIgnoredAndTheLastDistanceIsKept) {
    World w = MakeWorld({0, 0.1f, 0});
    Record(0);
    // On a cliff 80 m above but 10 m away on the ground plane: in pursuit, kept.
    GameObject* officer = MakeCandidate("Watchman", {10, -80, 0}, nullptr);
    auto* police = officer->AddComponent<PoliceMan>();
    Ref<GameObject> ref = officer;
    playertest::Steps(2);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(police->inPursuit);
    EXPECT_NEAR(police->currentDistance, 10, 0.2f);
    // Far away, then the player goes inactive: the last distance still removes it.
    GameObject* far = MakeCandidate("Watchman", {70, 0, 0}, nullptr);
    auto* farPolice = far->AddComponent<PoliceMan>();
    Ref<GameObject> farRef = far;
    playertest::Steps(1);
    EXPECT_FALSE(farPolice->inPursuit) << "70 m is beyond the chase distance";
    w.rig.player->SetActive(false);
    farPolice->currentDistance = 90;  // measured before the player left
    playertest::Steps(1);
    EXPECT_FALSE(farRef);
}

TEST(MafiaMan, RunOverIsNeverRemovedByDistance) {
    MakeWorld({0, 0.1f, 0});
    Record(0);
    GameObject* a = MakeCandidate("Gang", {100, 0, 0}, nullptr);
    a->AddComponent<MafiaMan>()->runOver = true;
    GameObject* b = MakeCandidate("Gang", {100, 0, 0}, nullptr);
    b->AddComponent<MafiaMan>();
    Ref<GameObject> ra = a, rb = b;
    playertest::Steps(2);
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rb);
}

}  // namespace
