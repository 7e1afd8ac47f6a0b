// Both scanners through a real player and its holders: range on the ground
// plane, the strict cone, the head ray, the candidate order, the allied side's
// kept target and its nearest-then-view rule.
#include "NpcTestScene.h"

#include "npc/scanning/AlliedTargetScanner.h"
#include "npc/scanning/TargetScanner.h"

#include <cmath>
#include <limits>

using namespace engine;
using namespace saltmarrow;
using namespace npctest;

namespace {

// Height plays no part and the edge counts as inside: (6, 0, 8) is exactly sqrt(36 + 64) = 10 m
// out and is seen, (0, 20, 5) is 20 m up but 5 m out and is seen, while (6, 0.5, 8.01) comes to
// about 10.008 m and is not.
TEST(TargetScanner, RangeIsHorizontalAndInclusive) {
    struct Case {
        Vector3 at;
        bool seen;
    };
    World w = MakeWorld();
    Transform* eye = MakeDetector();
    for (const Case& c : {Case{{0, 0, 10}, true}, Case{{0, 0, 10.01f}, false}, Case{{0, 20, 5}, true},
                          Case{{6, 0, 8}, true}, Case{{6, 0.5f, 8.01f}, false}}) {
        GameObject* ally = MakeCandidate("Ally", c.at, w.allies);
        TargetScanner scanner;
        // Compared with the ally and not with null, so a scan that returns something else counts
        // as not seeing it.
        EXPECT_EQ(scanner.Detect(eye, false) == ally, c.seen) << c.at.x << "," << c.at.y << "," << c.at.z;
        DestroyImmediate(ally);
    }
}

// The edge at 135 degrees is itself outside: 134 and -134 are seen, 135 is not. The factor of 5
// keeps the candidates well inside the range, so the angle alone decides.
TEST(TargetScanner, ConeIsStrict) {
    World w = MakeWorld();
    Transform* eye = MakeDetector();
    for (auto [angle, seen] : {std::pair{135.0f, false}, std::pair{134.0f, true}, std::pair{-134.0f, true},
                               std::pair{180.0f, false}, std::pair{0.0f, true}}) {
        GameObject* ally = MakeCandidate("Ally", Heading(angle) * 5.0f, w.allies);
        TargetScanner scanner;
        EXPECT_EQ(scanner.Detect(eye, false) == ally, seen) << angle;
        DestroyImmediate(ally);
    }
}

TEST(TargetScanner, AllyWinsATieAndNearestWinsOtherwise) {
    World w = MakeWorld({3, 0.1f, 4});
    // Read back from the transform, so the ally's mirrored x gives the same distance to the last
    // bit, about 5 m. Half a metre more in z puts the ally at sqrt(9 + 20.25) = 5.4 m, and the
    // player wins.
    const Vector3 p = w.rig.player->transform()->position();
    Transform* eye = MakeDetector();
    GameObject* ally = MakeCandidate("Ally", Vector3(-p.x, p.y, p.z), w.allies);
    TargetScanner scanner;
    EXPECT_EQ(scanner.Detect(eye, false), ally);
    EXPECT_EQ(scanner.enemiesInView.size(), 2u);
    ally->transform()->SetPosition(Vector3(-p.x, p.y, p.z + 0.5f));
    EXPECT_EQ(scanner.Detect(eye, false), w.rig.player);
    EXPECT_EQ(scanner.enemiesInView.size(), 2u) << "the list is refilled, not appended to";
}

TEST(TargetScanner, HeadRayBlockedHidesTheBodyInView) {
    World w = MakeWorld({0, 0.1f, 6});
    Transform* eye = MakeDetector();
    TargetScanner scanner;
    scanner.heightOffset = 1.5f;
    scanner.viewBlockerLayerMask.value = combattest::Mask({"Props"});
    EXPECT_EQ(scanner.Detect(eye, false), w.rig.player);
    // A beam at head height only: the body point lies in plain view below it.
    GameObject* beam = combattest::MakeWall({0, 1.6f, 3}, {4, 0.4f, 0.2f});
    playertest::Steps(1);
    EXPECT_EQ(scanner.Detect(eye, false), nullptr);
    EXPECT_EQ(scanner.viewBlockingObject.get(), beam);
}

TEST(TargetScanner, RemembersARayOnlyWhileTheEyeThePointAndTheBlockersStandStill) {
    World w = MakeWorld({0, 0.1f, 6});
    Transform* eye = MakeDetector();
    TargetScanner scanner;
    scanner.heightOffset = 1.5f;
    scanner.viewBlockerLayerMask.value = combattest::Mask({"Props"});
    GameObject* beam = combattest::MakeWall({5, 1.6f, 3}, {1, 0.4f, 0.2f});  // off the line of sight
    playertest::Steps(1);
    EXPECT_EQ(scanner.Detect(eye, false), w.rig.player);
    // The counter belongs to the class and not to one scanner, so the test compares two readings
    // and never an absolute number.
    const long long rays = TargetScanner::raysCast();
    EXPECT_EQ(scanner.Detect(eye, false), w.rig.player);
    EXPECT_EQ(TargetScanner::raysCast(), rays) << "nothing moved: remembered";
    beam->transform()->SetPosition(Vector3(0, 1.6f, 3));
    playertest::Steps(1);
    EXPECT_EQ(scanner.Detect(eye, false), nullptr) << "a blocker moved into the line is seen at once";
    EXPECT_EQ(scanner.viewBlockingObject.get(), beam);
    DestroyImmediate(beam);
    playertest::Steps(1);
    EXPECT_EQ(scanner.Detect(eye, false), w.rig.player) << "and its removal too";
    // No step runs between the last scan and this one: the remembered ray is still fresh, and only
    // the eye's move can make it cast again.
    eye->SetPosition(Vector3(0.5f, 0, 0));
    const long long before = TargetScanner::raysCast();
    scanner.Detect(eye, false);
    EXPECT_GT(TargetScanner::raysCast(), before) << "a moved eye casts again";
    playertest::Steps(10);
    const long long later = TargetScanner::raysCast();
    scanner.Detect(eye, false);
    EXPECT_GT(TargetScanner::raysCast(), later) << "and so does a memory older than a tenth of a second";
}

// The ally at about 3.2 m beats the player at 5 m, yet an inactive player ends the scan for the
// ally too. A NaN radius or angle must find nothing, although comparisons with NaN are false and a
// reversed test would let everything through.
TEST(TargetScanner, NothingWhileThePlayerIsInactiveOrNaNSettings) {
    World w = MakeWorld({0, 0.1f, 5});
    Transform* eye = MakeDetector();
    GameObject* ally = MakeCandidate("Ally", {1, 0, 3}, w.allies);
    TargetScanner scanner;
    EXPECT_EQ(scanner.Detect(eye, false), ally);
    w.rig.player->SetActive(false);
    EXPECT_EQ(scanner.Detect(eye, false), nullptr);
    EXPECT_EQ(scanner.playerObject.get(), ally) << "an early return changes no field";
    w.rig.player->SetActive(true);
    scanner.detectionRadius = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(scanner.Detect(eye, false), nullptr);
    // Restored first, so that the NaN angle alone accounts for the next null.
    scanner.detectionRadius = 10;
    scanner.detectionAngle = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(scanner.Detect(eye, false), nullptr);
}

TEST(AlliedTargetScanner, NearestFirstThenView) {
    World w = MakeWorld();
    Transform* eye = MakeDetector();
    AlliedTargetScanner scanner;
    scanner.viewBlockerLayerMask.value = combattest::Mask({"Props"});
    GameObject* visible = MakeCandidate("Visible", {3, 0, 7.4f}, w.hostiles);  // about 8 m
    GameObject* hidden = MakeCandidate("Hidden", {-2, 0, 5.7f}, w.hostiles);   // about 6 m
    EXPECT_EQ(scanner.Detect(eye, false), hidden);
    // The wall covers x from -1.95 to -0.45 at z = 3.5. The line to the hidden hostile crosses
    // there at x = -1.23 and is blocked; the line to the visible one passes at x = 1.42.
    combattest::MakeWall({-1.2f, 1.5f, 3.5f}, {1.5f, 4, 0.3f});
    playertest::Steps(1);
    EXPECT_EQ(scanner.Detect(eye, false), nullptr) << "the nearer hostile is hidden; the visible one is not taken";
    // The choice is made by distance before the view is tested, so the target is set even though
    // Detect returned null.
    EXPECT_EQ(scanner.target.get(), hidden);
    DestroyImmediate(hidden);
    EXPECT_EQ(scanner.Detect(eye, false), visible);
}

// Unlike TargetScanner, where a blocked head ray hides a body in plain view, one free ray is
// enough here: the wall ends at 0.8 m, below the 1.5 m head offset.
TEST(AlliedTargetScanner, KeepsItsTargetAndOneFreeRaySuffices) {
    World w = MakeWorld();
    Transform* eye = MakeDetector();
    AlliedTargetScanner scanner;
    scanner.viewBlockerLayerMask.value = combattest::Mask({"Props"});
    GameObject* hostile = MakeCandidate("Hostile", {0, 0, 6}, w.hostiles);
    // A low wall hides the base; the head point shows above it.
    combattest::MakeWall({0, 0.4f, 3}, {3, 0.8f, 0.3f});
    playertest::Steps(1);
    scanner.heightOffset = 1.5f;
    EXPECT_EQ(scanner.Detect(eye, false), hostile);
    // Taken out of w.hostiles but not destroyed, so the scanner's reference to it still holds.
    hostile->transform()->SetParent(nullptr, true);
    EXPECT_EQ(scanner.Detect(eye, false), hostile) << "with no hostile left, the kept target is looked at again";
}

}  // namespace
