// The three emplacements through their real components: the tank's line-up and
// distance rules and its frozen death, the swivel gun's bursts, the broadside's
// aim patch.
#include "NpcTestScene.h"

#include "npc/emplacements/ShipCannons.h"
#include "npc/emplacements/StationaryTank.h"
#include "npc/emplacements/TurretController.h"

#include "engine/core/Time.h"

#include <cmath>

using namespace engine;
using namespace saltmarrow;
using namespace npctest;
using combattest::RecordingProjectile;

namespace {

struct Tank {
    StationaryTank* tank;
    GameObject* turret;
    RangeWeapon* weapon;
};

/// A tank at the origin whose turret looks `offset` degrees to the side of +z.
Tank MakeTank(float offset, float targeting = 40, float fire = 25) {
    GameObject* o = GameObject::Create("Tank");
    // Inactive while it is put together, so that the tank starts up at the end with its parts and
    // distances already set.
    o->SetActive(false);
    GameObject* turret = GameObject::Create("Turret");
    turret->transform()->SetParent(o->transform(), false);
    turret->transform()->SetLocalPosition(Vector3(0, 0, 0));
    turret->transform()->SetLocalRotation(Quat::Euler(0, offset, 0));
    GameObject* barrel = GameObject::Create("Barrel");
    barrel->transform()->SetParent(turret->transform(), false);
    RangeWeapon* weapon = combattest::MakeWeapon(combattest::MakeRecordingTemplate(), 0);
    weapon->fireRate = 1;
    auto* t = o->AddComponent<StationaryTank>();
    t->Turret = turret;
    t->Barrel = barrel;
    t->RangeWeapon = weapon;
    t->TargetingDistance = targeting;
    t->FireDistance = fire;
    t->TurretRotationSpeed = 0.0001f;  // hardly turns: the angle stays what the case says
    // The scanner reaches 100 m all round, so TargetingDistance and FireDistance are what limit
    // the tank.
    t->targetScanner.detectionRadius = 100;
    t->targetScanner.detectionAngle = 360;
    o->SetActive(true);
    return {t, turret, weapon};
}

TEST(StationaryTank, FiresOnlyLinedUpAndWithinFireDistance) {
    struct Case {
        float offset, distance;
        bool fires;
    };
    // With the limits at 40 and 25 m, half a degree off fires on either side but 3 degrees does
    // not; 25 m exactly still counts as within, 30 m is targeted without a shot, and 45 m is
    // beyond both.
    for (const Case& c : {Case{0.5f, 20, true}, Case{-0.5f, 20, true}, Case{3, 20, false}, Case{0, 30, false},
                          Case{0, 25, true}, Case{0, 45, false}}) {
        World w = MakeWorld({0, 0, c.distance});
        // Placed again after settling, as the 25 m case sits right on the limit and leaves no room
        // for drift.
        w.rig.player->transform()->SetPosition(Vector3(0, 0, c.distance));
        Tank t = MakeTank(c.offset);
        playertest::Steps(60);  // the reload of 1 s counts down from the start
        EXPECT_EQ(t.tank->shotsFired > 0, c.fires) << c.offset << " deg at " << c.distance << " m";
    }
}

TEST(StationaryTank, TurnsTowardsATargetBeyondFireDistanceAndFreezesWhenKilled) {
    World w = MakeWorld({0, 0, 30});
    // About 29.7 m away, between the two distances, and some 20 degrees to the side, so the turret
    // has to turn.
    w.rig.player->transform()->SetPosition(Vector3(-10, 0, 28));
    Tank t = MakeTank(0);
    t.tank->TurretRotationSpeed = 2;
    playertest::Steps(120);
    EXPECT_EQ(t.tank->shotsFired, 0) << "30 m is beyond the fire distance of 25";
    EXPECT_LT(t.tank->angleToTarget, 2.5f) << "but the turret turned onto the player";
    // About 20.2 m away on nearly the same bearing, so it is the distance that now permits the
    // shot.
    w.rig.player->transform()->SetPosition(Vector3(-7, 0, 19));
    playertest::Steps(120);
    EXPECT_GT(t.tank->shotsFired, 0) << "within 25 m and lined up it fires";
    t.tank->OnKill();
    const Quaternion pose = t.turret->transform()->rotation();
    const int shots = t.tank->shotsFired;
    // Only 14.1 m away and on the other side: a living tank would turn and fire.
    w.rig.player->transform()->SetPosition(Vector3(10, 0, 10));
    playertest::Steps(120);
    EXPECT_LT(Quat::Angle(pose, t.turret->transform()->rotation()), 1e-3f);
    EXPECT_EQ(t.tank->shotsFired, shots);
}

TEST(TurretController, BurstsOfThreeEveryFireRateFromTheFirstFrame) {
    MakeWorld({0, 0, 10});
    RangeWeapon* weapon = combattest::MakeWeapon(combattest::MakeRecordingTemplate(), 0);
    weapon->fireRate = 2;
    // Switched off so that the controller starts up on reactivation, with no step before the clock
    // is read.
    weapon->gameObject()->SetActive(false);
    weapon->gameObject()->AddComponent<TurretController>();
    weapon->gameObject()->SetActive(true);
    std::vector<double> shots;
    const double start = Time::timeAsDouble();
    size_t seen = 0;
    for (int i = 0; i < 230; ++i) {  // 4.6 s
        playertest::Steps(1);
        // Each launch is stamped once, with the time after the step in which it appeared. Stamps
        // are therefore 0.02 s apart at the finest, which the 0.021 tolerance allows for.
        for (; seen < RecordingProjectile::launches().size(); ++seen) shots.push_back(Time::timeAsDouble() - start);
    }
    ASSERT_EQ(shots.size(), 9u) << "bursts at 0, 2 and 4 s";
    // Burst n is shots 3n to 3n + 2, so the third is shots 6 to 8 and begins before 4.1 s.
    for (int burst = 0; burst < 3; ++burst) {
        EXPECT_LT(shots[burst * 3], burst * 2.0 + 0.1) << burst;
        EXPECT_NEAR(shots[burst * 3 + 1] - shots[burst * 3], 0.1, 0.021) << burst;
        EXPECT_NEAR(shots[burst * 3 + 2] - shots[burst * 3 + 1], 0.1, 0.021) << burst;
    }
}

TEST(ShipCannons, AimPatchStaysWithinItsBounds) {
    MakeWorld();
    GameObject* ship = GameObject::Create("Ship");
    ship->transform()->SetRotation(Quat::Euler(0, 37, 0));
    RangeWeapon* cannon = combattest::MakeWeapon(combattest::MakeRecordingTemplate(), 0, {3, 1, 2});
    // Parented before ShipCannons is added, because the cannon count is checked without a step in
    // between.
    cannon->transform()->SetParent(ship->transform(), true);
    auto* broadside = ship->AddComponent<ShipCannons>();
    ASSERT_EQ(broadside->cannons.size(), 1u);
    const Transform* t = cannon->transform();
    float nearest = 1e9f, farthest = 0, side = 0;
    for (int i = 0; i < 2000; ++i) {
        // Splits the offset along the cannon's own axes; with the ship turned by 37 degrees, a
        // patch laid along the world's axes would break the bounds.
        const Vector3 d = broadside->AimPoint(*cannon) - t->position();
        const float ahead = Vec3::Dot(d, t->forward()), across = Vec3::Dot(d, t->right());
        nearest = std::min(nearest, ahead), farthest = std::max(farthest, ahead), side = std::max(side, std::abs(across));
    }
    EXPECT_GE(nearest, 50 - 1e-3f);
    EXPECT_LE(farthest, 150 + 1e-3f);
    EXPECT_LE(side, 25 + 1e-3f);
    EXPECT_GT(farthest - nearest, 90) << "the whole patch is used";
}

}  // namespace
